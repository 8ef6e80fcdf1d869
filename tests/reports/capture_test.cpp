// Capture files through the real file layer, and a layer in between that
// fills the disk or reports a disk that is not ready: the refusals and
// their row-24 texts, new files written with CR LF, old ones appended to as
// they are, and a full disk that closes the output with the file keeping
// what it held before the failing write.
#include <cerrno>
#include <filesystem>

#include "reports/reportfixture.h"

namespace vxtest {
namespace {

// Fails writes from the n-th on as a full disk (nothing stored, ENOSPC),
// and opens as a disk that is not ready (EIO) while notready is above 0.
class DiskFaults : public vx::ForwardFileSys {
 public:
  explicit DiskFaults(vx::FileSys& base) : ForwardFileSys(base) {}
  long failfrom = 0;  // 0: writes never fail
  int notready = 0;   // opens left to fail
  long writes = 0;
  int open(const char* path, bool create) override {
    if (notready > 0) {
      --notready;
      vx::errnum = EIO;
      return -1;
    }
    return base_.open(path, create);
  }
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override {
    if (failfrom > 0 && ++writes >= failfrom) {
      vx::errnum = ENOSPC;
      return -1;
    }
    return base_.writeat(fd, offset, buf, n);
  }
};

class CaptureTest : public ReportFixture {
 protected:
  vx::PosixFileSys posix;
  DiskFaults faults{posix};
  void SetUp() override {
    ReportFixture::SetUp();
    vx::setfilesys(&faults);
  }
  // A report of three lines without heading, pages of 4 on forms of 5.
  static void threelines() {
    vx::emitopen(nullptr, 80, 5, 4);
    vx::emitputs("one\ntwo\nthree\n");
    vx::emitend();
  }
};

struct Refusal {
  const char* name;
  std::function<void()> make;
  const char* message;
};

TEST_F(CaptureTest, Refusals) {
  const Refusal cases[] = {
      {"adir", [] { std::filesystem::create_directory("adir"); }, "adir is not a regular file"},
      {"high.txt", [] { writefile("high.txt", "text\nmore \x80 text\n"); },
       "high.txt is not a text file - try some other file"},
      {"zero.txt", [] { writefile("zero.txt", std::string("ab\0cd", 5)); },
       "zero.txt is not a text file - try some other file"},
      {"nodir/x.txt", [] {}, "can't open nodir/x.txt - No such file or directory"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const std::string before = std::filesystem::is_regular_file(c.name) ? readfile(c.name) : "";
    // The name is asked again after the refusal, which stays on row 24.
    then("ok.txt\n", [&] {
      EXPECT_EQ(trimmed(24), c.message);
      EXPECT_EQ(trimmed(5).substr(0, 20), "capture file name:  ");
    });
    EXPECT_EQ(tocapture(c.name), 0);
    EXPECT_EQ(stepsleft(), 0u);
    EXPECT_STREQ(vx::output.capname, "ok.txt");
    if (!before.empty()) {
      EXPECT_EQ(readfile(c.name), before);
    }
    vx::emitclose();
  }
}

TEST_F(CaptureTest, ByteAboveTheFirst512IsNotChecked) {
  writefile("late.txt", std::string(512, 'a') + "\x80\n");
  ASSERT_EQ(tocapture("late.txt"), 0);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("late.txt"), std::string(512, 'a') + "\x80\n" + "one\r\ntwo\r\nthree\r\n\r\n\r\n");
}

TEST_F(CaptureTest, NewFileGetsCrLfOldFileIsAppendedAsItIs) {
  vx::emitseteol("\n");
  ASSERT_EQ(tocapture("new.txt"), 0);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("new.txt"), "one\r\ntwo\r\nthree\r\n\r\n\r\n");
  // With CR LF as the line end a new file does not get a second CR.
  vx::emitseteol("\r\n");
  ASSERT_EQ(tocapture("crlf.txt"), 0);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("crlf.txt"), "one\r\ntwo\r\nthree\r\n\r\n\r\n");
  // An existing text file gets the bytes as they are, after what it held.
  vx::emitseteol("\n");
  writefile("old.txt", "kept\n");
  ASSERT_EQ(tocapture("old.txt"), 0);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("old.txt"), "kept\none\ntwo\nthree\n\n\n");
  // An empty file is taken at once.
  writefile("empty.txt", "");
  ASSERT_EQ(tocapture("empty.txt"), 0);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("empty.txt"), "one\ntwo\nthree\n\n\n");
}

TEST_F(CaptureTest, FullDiskClosesTheOutput) {
  vx::emitseteol("\n");
  writefile("full.txt", "before\n");
  ASSERT_EQ(tocapture("full.txt"), 0);
  // Each line is two writes (its text, its line end): the fifth write is
  // the text of the third line.
  faults.failfrom = 5;
  vx::emitopen(nullptr, 80, 66, 60);
  vx::emitputs("one\ntwo\nthree\nfour\n");
  EXPECT_EQ(vx::output.open, 0);
  EXPECT_EQ(vx::errnum, vx::ERR_DISKFULL);
  EXPECT_EQ(trimmed(24), "printer error - out of disk space");
  vx::emitend();
  vx::emitdone();
  EXPECT_EQ(trimmed(24), "printer error - out of disk space");
  faults.failfrom = 0;
  vx::emitclose();
  EXPECT_EQ(readfile("full.txt"), "before\none\ntwo\n");
}

TEST_F(CaptureTest, FullDiskDuringAReport) {
  addgoldencompanies();
  ASSERT_EQ(tocapture("list.txt"), 0);
  faults.failfrom = 40;
  then(std::string(kEsc) + "y\n");
  then(" ", [] { EXPECT_EQ(trimmed(24), "printer error - out of disk space"); });
  then(std::string(kEsc) + kEsc);
  ASSERT_TRUE(run(vx::runcompanylist));
  EXPECT_EQ(stepsleft(), 0u);
  faults.failfrom = 0;
  vx::emitclose();
  // What was written before the full disk is the start of the whole list.
  const std::string got = readfile("list.txt");
  ASSERT_FALSE(got.empty());
  std::string whole;
  {
    vx::setfilesys(nullptr);
    ASSERT_EQ(tocapture("whole.txt"), 0);
    then(std::string(kEsc) + "y\n");
    then(" ");
    then(std::string(kEsc) + kEsc);
    ASSERT_TRUE(run(vx::runcompanylist));
    vx::emitclose();
    whole = readfile("whole.txt");
  }
  EXPECT_LT(got.size(), whole.size());
  EXPECT_EQ(whole.substr(0, got.size()), got);
  EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
}

TEST_F(CaptureTest, DiskNotReadyAsksForARetry) {
  faults.notready = 1;
  then("y\n", [] { EXPECT_EQ(trimmed(23).substr(0, 26), "Disk drive error - retry? "); });
  ASSERT_EQ(tocapture("retry.txt"), 0);
  EXPECT_EQ(stepsleft(), 0u);
  threelines();
  vx::emitclose();
  EXPECT_EQ(readfile("retry.txt"), "one\r\ntwo\r\nthree\r\n\r\n\r\n");
  // No: the name is asked again.
  faults.notready = 1;
  then("n\n", [] { EXPECT_EQ(trimmed(23).substr(0, 26), "Disk drive error - retry? "); });
  then("other.txt\n", [] { EXPECT_EQ(trimmed(5).substr(0, 20), "capture file name:  "); });
  ASSERT_EQ(tocapture("retry.txt"), 0);
  EXPECT_STREQ(vx::output.capname, "other.txt");
}

// Row 23 counts the companies printed so far, at most every 250 ms by the
// report clock; each company's line operation sees the note as the
// companies before it left it.
int64_t fakems = 0;
int64_t stepms = 0;
int64_t fakeclock() { return fakems += stepms; }
std::vector<std::string> seen;
void recordrow23() { seen.push_back(ImageReaders::trimmed(23)); }

TEST_F(CaptureTest, ProgressNoteAtMostFourTimesASecond) {
  for (int i = 0; i < 6; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Co %d", i);
    add(company(name));
  }
  struct Case {
    int64_t step;
    std::vector<std::string> want;
  };
  const std::string n = "companies printed so far:  ";
  const Case cases[] = {
      {300, {"", n + "1", n + "2", n + "3", n + "4", n + "5"}},
      {100, {"", n + "1", n + "1", n + "1", n + "4", n + "4"}},
      {0, {"", n + "1", n + "1", n + "1", n + "1", n + "1"}},
  };
  ASSERT_EQ(tocapture("count.txt"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    fakems = 1000;
    stepms = c.step;
    vx::reportclockms = fakeclock;
    seen.clear();
    vx::ttymsg23(vx::colour(vx::COL_CYAN), "");
    vx::reporttitle = "COUNT";
    vx::report = vx::ReportOps{};
    vx::report.line = recordrow23;
    then(" ");
    ASSERT_TRUE(run(vx::reportdriver));
    EXPECT_EQ(seen, c.want);
  }
  // Nothing is counted on the screen.
  ASSERT_EQ(toscreen(), 0);
  seen.clear();
  vx::ttymsg23(vx::colour(vx::COL_CYAN), "");
  then(" ");
  ASSERT_TRUE(run(vx::reportdriver));
  EXPECT_EQ(seen, std::vector<std::string>(6, ""));
}

}  // namespace
}  // namespace vxtest
