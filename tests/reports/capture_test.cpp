// Capture files through the real file layer, and a layer in between that
// fills the disk or reports a disk that is not ready: the refusals and
// their row-24 texts, new files written with CR LF, old ones appended to as
// they are, and a full disk that closes the output with the file keeping
// the whole lines written before the failure.
#include <cerrno>
#include <filesystem>

#include "common/faultfs.h"
#include "console/utf8.h"
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

// A disk that takes only `room` more bytes of writes (-1: no limit): the
// write that reaches the limit stores what fits and says so, as a short
// write; later ones store nothing (ENOSPC).  Opens fail as a disk that is
// not ready (EIO) while notready is above 0.
class DiskFaults : public vx::ForwardFileSys {
 public:
  explicit DiskFaults(vx::FileSys& base) : ForwardFileSys(base) {}
  long room = -1;
  int notready = 0;  // opens left to fail
  int open(const char* path, bool create) override {
    if (notready > 0) {
      --notready;
      vx::errnum = EIO;
      return -1;
    }
    return base_.open(path, create);
  }
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override {
    if (room < 0) return base_.writeat(fd, offset, buf, n);
    if (room == 0) {
      vx::errnum = ENOSPC;
      return -1;
    }
    const size_t take = n < static_cast<size_t>(room) ? n : static_cast<size_t>(room);
    const long w = base_.writeat(fd, offset, buf, take);
    if (w > 0) room -= w;
    return w;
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
      // Code page 437 bytes are not UTF-8: such a file is no text of today.
      {"cp437.txt", [] { writefile("cp437.txt", "Caf\x82 Cr\x8Ame\n"); },
       "cp437.txt is not a text file - try some other file"},
      {"cutshort.txt", [] { writefile("cutshort.txt", "Caf\xC3\nmore\n"); },
       "cutshort.txt is not a text file - try some other file"},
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

// Text goes out as UTF-8 (the records' code page 437 converted, frames as
// box-drawing characters), and a file holding UTF-8 is taken again.
TEST_F(CaptureTest, TextIsUtf8AndAUtf8FileCanBeChosenAgain) {
  vx::emitseteol("\r\n");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(tocapture("accents.txt"), 0);
    vx::emitopen(nullptr, 80, 5, 4);
    vx::emitputs("Caf\x82 Cr\x8Ame \xDA\xC4\xBF M\x81ller\n");
    vx::emitend();
    vx::emitclose();
  }
  const std::string line = "Caf\xC3\xA9 Cr\xC3\xA8me \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 M\xC3\xBCller\r\n";
  const std::string page = line + "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(readfile("accents.txt"), page + page);
}

// The company list of companies with accented names: the capture file is
// UTF-8 with the names as they are written, and is taken again for the
// next report.
TEST_F(CaptureTest, ACompanyListWithAccentsCanBeCapturedAgain) {
  add(company("Caf\x82 Cr\x8Ame"));              // code page 437 as stored
  add(company("M\x81ller & S\x94hne GmbH"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(tocapture("list.txt"), 0) << trimmed(24);
    then(std::string(kEsc) + "y\n");
    then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
    then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run(vx::runcompanylist));
    EXPECT_EQ(stepsleft(), 0u);
    vx::emitclose();
  }
  const std::string file = readfile("list.txt");
  EXPECT_TRUE(vx::utf8valid(file));
  size_t cafe = 0, muller = 0;
  for (size_t at = 0; (at = file.find("Caf\xC3\xA9 Cr\xC3\xA8me", at)) != std::string::npos; ++at) ++cafe;
  for (size_t at = 0; (at = file.find("M\xC3\xBCller & S\xC3\xB6hne GmbH", at)) != std::string::npos; ++at)
    ++muller;
  EXPECT_EQ(cafe, 2u);
  EXPECT_EQ(muller, 2u);
}

TEST_F(CaptureTest, ACharacterCutByTheFirst512BytesIsNoFault) {
  // "é" is two bytes; the check reads 512 and gets the first of them.
  for (const std::string& head : {std::string(511, 'a') + "\xC3\xA9\n", std::string(510, 'a') + "\xE2\x94\x80\n"}) {
    writefile("long.txt", head);
    ASSERT_EQ(tocapture("long.txt"), 0) << trimmed(24);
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
  // The disk is full in the middle of the third line.
  faults.room = 10;
  vx::emitopen(nullptr, 80, 66, 60);
  vx::emitputs("one\ntwo\nthree\nfour\n");
  // The lines are buffered: the failure shows when they go out, at the
  // end of the report at the latest.
  vx::emitflush();
  EXPECT_EQ(vx::output.open, 0);
  EXPECT_EQ(vx::errnum, vx::ERR_DISKFULL);
  EXPECT_EQ(trimmed(24), "printer error - out of disk space");
  vx::emitend();
  vx::emitdone();
  EXPECT_EQ(trimmed(24), "printer error - out of disk space");
  faults.room = -1;
  vx::emitclose();
  EXPECT_EQ(readfile("full.txt"), "before\none\ntwo\n");
}

TEST_F(CaptureTest, FullDiskDuringAReport) {
  addgoldencompanies();
  ASSERT_EQ(tocapture("list.txt"), 0);
  faults.room = 1000;
  then(std::string(kEsc) + "y\n");
  then(" ", [] { EXPECT_EQ(trimmed(24), "printer error - out of disk space"); });
  then(std::string(kEsc) + kEsc);
  ASSERT_TRUE(run(vx::runcompanylist));
  EXPECT_EQ(stepsleft(), 0u);
  faults.room = -1;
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

// A report longer than the write buffer: the disk fills in the middle of a
// line of the second buffer written, through a short write (then ENOSPC)
// or a single short write of the fault layer.  The file keeps the first
// buffer and the whole lines of the second, nothing of the line cut, and
// the next report goes on right after them.
TEST_F(CaptureTest, FailureInTheMiddleOfABufferedWriteKeepsWholeLines) {
  constexpr int kLines = 7000;  // 12 bytes each with CR LF: 84000 bytes
  std::string full;
  for (int i = 0; i < kLines; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "line %05d\r\n", i);
    full += text;
  }
  struct Case {
    const char* name;
    long room;        // for DiskFaults, -1 none
    long shortwrite;  // the n-th write is short (fault layer), 0 none
  };
  const Case cases[] = {{"disk fills", 70001, 0}, {"short write", -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("long") + (c.room >= 0 ? "1" : "2") + ".txt";
    vx::FaultFileSys faulty{faults};
    vx::setfilesys(&faulty);
    ASSERT_EQ(tocapture(name), 0);
    faults.room = c.room;
    if (c.shortwrite > 0) faulty.arm(vx::Fault::ShortWrite, c.shortwrite);
    vx::emitopen(nullptr, 80, 10000, 10000);
    for (int i = 0; i < kLines; ++i) vx::emitprintf("line %05d\n", i);
    vx::emitend();
    EXPECT_EQ(vx::output.open, 0);
    EXPECT_EQ(vx::output.failure, vx::ERR_DISKFULL);
    EXPECT_EQ(trimmed(24), "printer error - out of disk space");
    faults.room = -1;
    faulty.disarm();
    const std::string got = readfile(name);
    EXPECT_GT(got.size(), 65536u);
    EXPECT_LT(got.size(), full.size());
    EXPECT_EQ(got.size() % 12, 0u);
    EXPECT_EQ(full.substr(0, got.size()), got);
    // The destination is tried again by the next report.
    vx::emitopen(nullptr, 80, 1, 1);
    vx::emitputs("after\n");
    vx::emitclose();
    EXPECT_EQ(readfile(name), got + "after\r\n");
    vx::setfilesys(&faults);
  }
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
