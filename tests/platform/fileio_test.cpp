// The POSIX file layer's opens and the whole-file helpers, on real files.
#include "platform/fileio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/tempdir.h"
#include "platform/errnum.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;

// Reads through the standard library, so the helpers under test are not checked against
// themselves. A missing file gives an empty string.
std::string contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxfileio"));
    // The temporary stream is destroyed at the end of the statement, so the three bytes are in the
    // file before a test starts.
    std::ofstream("present", std::ios::binary) << "abc";
  }
  void TearDown() override { tmp.leave(); }
  vxtest::TempWorkDir tmp;
};

TEST_F(FileIo, OpensSayWhyTheyFail) {
  // ro goes through openread; rw and make go through open, with its create flag false and true.
  enum Kind { rw, ro, make };
  struct Case {
    const char* path;
    Kind kind;
    int error;  // 0: the open succeeds
  } cases[] = {
      {"present", ro, 0},           {"present", rw, 0},        {"absent", ro, ENOENT},
      {"absent", rw, ENOENT},       {"present", make, EEXIST}, {"made", make, 0},
      {"present/x", ro, ENOTDIR},
  };
  for (const auto& c : cases) {
    // Cleared so that an error left by the case before cannot pass for this one's.
    errnum = 0;
    int fd = c.kind == ro ? filesys().openread(c.path) : filesys().open(c.path, c.kind == make);
    if (c.error == 0) {
      EXPECT_GE(fd, 0) << c.path;
      if (fd >= 0) {
        EXPECT_EQ(filesys().close(fd), 0);
      }
    } else {
      EXPECT_EQ(fd, -1) << c.path;
      // Creating is exclusive: make on "present" gives EEXIST and does not open the old file.
      // "present/x" gives ENOTDIR because a plain file stands where a directory is needed.
      EXPECT_EQ(errnum, c.error) << c.path;
    }
  }
  EXPECT_TRUE(fs::exists("made"));
  // A file opened for reading only refuses writes.
  int fd = filesys().openread("present");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(filesys().writeat(fd, 0, "x", 1), -1);
  EXPECT_EQ(errnum, EBADF);
  filesys().close(fd);
  EXPECT_EQ(filesys().close(9999), -1);
  EXPECT_EQ(errnum, EBADF);
}

TEST_F(FileIo, TruncateAndRegular) {
  int fd = filesys().open("present", false);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(filesys().truncate(fd, 1), 0);
  EXPECT_EQ(filesys().size(fd), 1);
  filesys().close(fd);
  EXPECT_TRUE(filesys().isregular("present"));
  fs::create_directory("dir");
  EXPECT_FALSE(filesys().isregular("dir"));
  EXPECT_FALSE(filesys().isregular("absent"));
}

TEST_F(FileIo, ReadAllHonoursItsLimit) {
  std::string text = "old";
  // The limit is inclusive: three bytes fit a limit of 3. With 2 the read fails with EFBIG and
  // does not return a shortened text.
  EXPECT_EQ(filereadall("present", &text, 3), 1);
  EXPECT_EQ(text, "abc");
  text = "old";
  EXPECT_EQ(filereadall("present", &text, 2), 0);
  EXPECT_EQ(errnum, EFBIG);
  EXPECT_EQ(filereadall("absent", &text, 100), 0);
  EXPECT_EQ(errnum, ENOENT);
  // Neither failure touched the caller's string.
  EXPECT_EQ(text, "old");
}

TEST_F(FileIo, WriteAllReplacesAndCreateRefusesToReplace) {
  EXPECT_EQ(filewriteall("present", "new text", 8), 1);
  EXPECT_EQ(contents("present"), "new text");
  // The side file with the .new suffix must be gone after a successful write.
  EXPECT_FALSE(fs::exists("present.new"));
  // A stale half-written file beside is not in the way.
  std::ofstream("fresh.new") << "stale";
  EXPECT_EQ(filewriteall("fresh", "1", 1), 1);
  EXPECT_EQ(contents("fresh"), "1");
  EXPECT_FALSE(fs::exists("fresh.new"));

  EXPECT_EQ(filecreate("present", "x", 1), 0);
  EXPECT_EQ(errnum, EEXIST);
  EXPECT_EQ(contents("present"), "new text");
  EXPECT_EQ(filecreate("other", "xy", 2), 1);
  EXPECT_EQ(contents("other"), "xy");
}

TEST_F(FileIo, AppendAddsAtTheEndAndMakesTheFile) {
  EXPECT_EQ(fileappend("present", "de", 2), 1);
  EXPECT_EQ(contents("present"), "abcde");
  EXPECT_EQ(fileappend("log", "1", 1), 1);
  EXPECT_EQ(fileappend("log", "2", 1), 1);
  EXPECT_EQ(contents("log"), "12");
  // A missing file is made, but a missing directory is not.
  EXPECT_EQ(fileappend("nodir/log", "1", 1), 0);
  EXPECT_EQ(errnum, ENOENT);
}

}  // namespace

namespace {

// openlike gives the new file the model's permission bits exactly, even
// those the creation mask would take away, and refuses a name that exists
// or a model that does not.
TEST_F(FileIo, OpenLikeCopiesThePermissions) {
  // Under this mask an ordinary create asking for 0664 would end up as 0600, so a match shows that
  // the mask did not decide the bits.
  const mode_t oldmask = ::umask(077);
  for (const unsigned mode : {0600u, 0640u, 0664u, 0444u}) {
    ASSERT_EQ(::chmod("present", mode), 0);
    // openlike refuses an existing name, so the last round's copy has to go; removing a missing
    // file is no error in the first round.
    fs::remove("copy");
    const int fd = filesys().openlike("copy", "present");
    ASSERT_GE(fd, 0) << std::oct << mode;
    // Matters for 0444: permissions are checked when a file is opened, so the handle from the
    // creation can still write to a read-only file.
    EXPECT_EQ(filesys().writeat(fd, 0, "xy", 2), 2) << "the handle writes whatever the bits";
    filesys().close(fd);
    struct stat st;
    ASSERT_EQ(::stat("copy", &st), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }
  ::umask(oldmask);
  EXPECT_EQ(filesys().openlike("copy", "present"), -1);
  EXPECT_EQ(errnum, EEXIST);
  EXPECT_EQ(filesys().openlike("other", "absent"), -1);
  EXPECT_EQ(errnum, ENOENT);
  // A missing model must not leave an empty new file behind.
  EXPECT_FALSE(fs::exists("other"));
}

}  // namespace
