// The file layer's calls on names and directories (link, makedir,
// removedir, kind, listdir, readlink) and the whole-file replace and copy
// built on them, on real files; the replace and the copy also under every
// failing call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "common/tempdir.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned modeof(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class FileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxnames"));
    std::ofstream("file", std::ios::binary) << "abc";
  }
  void TearDown() override {
    setfilesys(nullptr);
    tmp.leave();
  }
  vxtest::TempWorkDir tmp;
};

TEST_F(FileNames, KindTellsLinksFromWhatTheyLeadTo) {
  fs::create_directory("dir");
  fs::create_symlink("file", "link");
  fs::create_symlink("absent", "dangling");
  struct Case {
    const char* path;
    FileKind kind;
  } cases[] = {{"file", FileKind::Regular}, {"dir", FileKind::Directory}, {"link", FileKind::Link},
               {"dangling", FileKind::Link}, {"absent", FileKind::Missing}, {"/dev/null", FileKind::Other},
               {"file/x", FileKind::Missing}};
  for (const auto& c : cases) EXPECT_EQ(filesys().kind(c.path), c.kind) << c.path;
  std::string to;
  EXPECT_EQ(filesys().readlink("link", &to), 0);
  EXPECT_EQ(to, "file");
  EXPECT_EQ(filesys().readlink("file", &to), -1);
  EXPECT_EQ(errnum, EINVAL);
  const std::string longname(300, 'n');
  fs::create_symlink(longname, "long");
  EXPECT_EQ(filesys().readlink("long", &to), 0);
  EXPECT_EQ(to, longname) << "a target longer than the first buffer";
}

TEST_F(FileNames, LinkMakeDirRemoveDirAndList) {
  EXPECT_EQ(filesys().link("file", "second"), 0);
  EXPECT_EQ(contents("second"), "abc");
  EXPECT_EQ(filesys().link("file", "second"), -1);
  EXPECT_EQ(errnum, EEXIST);
  EXPECT_EQ(filesys().link("absent", "third"), -1);
  EXPECT_EQ(errnum, ENOENT);

  EXPECT_EQ(filesys().makedir("d"), 0);
  EXPECT_EQ(filesys().kind("d"), FileKind::Directory);
  EXPECT_EQ(filesys().makedir("d"), -1);
  EXPECT_EQ(errnum, EEXIST);
  EXPECT_EQ(filesys().makedir("absent/d"), -1);
  EXPECT_EQ(errnum, ENOENT);
  std::ofstream("d/b") << "1";
  std::ofstream("d/a") << "2";
  std::vector<std::string> names{"unchanged"};
  EXPECT_EQ(filesys().listdir("d", &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  names = {"unchanged"};
  EXPECT_EQ(filesys().listdir("absent", &names), -1);
  EXPECT_EQ(errnum, ENOENT);
  EXPECT_EQ(names, std::vector<std::string>{"unchanged"});
  EXPECT_EQ(filesys().removedir("d"), -1);
  EXPECT_EQ(errnum, ENOTEMPTY);
  EXPECT_EQ(filesys().remove("d/a"), 0);
  EXPECT_EQ(filesys().remove("d/b"), 0);
  EXPECT_EQ(filesys().removedir("d"), 0);
  EXPECT_EQ(filesys().kind("d"), FileKind::Missing);
}

// A replace through a symbolic link (or a chain of them, relative or
// absolute) writes the file at the end of the chain and keeps every link.
TEST_F(FileNames, WriteAllReplacesTheFileALinkLeadsTo) {
  fs::create_directories("shared/deeper");
  std::ofstream("shared/deeper/real") << "old";
  ASSERT_EQ(::chmod("shared/deeper/real", 0640), 0);
  fs::create_symlink("deeper/real", "shared/hop");        // relative to its own folder
  fs::create_symlink("shared/hop", "name");               // relative
  fs::create_symlink(fs::absolute("name"), "absolute");  // absolute
  EXPECT_EQ(filereplacetarget("name"), "shared/deeper/real");
  EXPECT_EQ(filereplacetarget("absolute"), fs::absolute("shared/deeper/real").string());
  EXPECT_EQ(filewriteall("absolute", "new", 3), 1);
  EXPECT_EQ(contents("shared/deeper/real"), "new");
  for (const char* l : {"absolute", "name", "shared/hop"}) EXPECT_EQ(filesys().kind(l), FileKind::Link) << l;
  EXPECT_EQ(modeof("shared/deeper/real"), 0640u) << "the replaced file keeps its permissions";
  EXPECT_FALSE(fs::exists("shared/deeper/real.new"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("absolute.new")));

  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  EXPECT_EQ(filewriteall("loop1", "x", 1), 0);
  EXPECT_EQ(errnum, ELOOP);
  EXPECT_EQ(filesys().kind("loop1"), FileKind::Link);
}

TEST_F(FileNames, CopyKeepsBytesAndPermissionsAndRefusesAnExistingFile) {
  std::string big((3 << 20) / 2, '\0');  // more than one round of the copy
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = char(i / 4096 % 251 + 1);
  std::ofstream("big", std::ios::binary) << big;
  ASSERT_EQ(::chmod("big", 0604), 0);
  EXPECT_EQ(filecopy("big", "copy"), 1);
  EXPECT_EQ(contents("copy"), big);
  EXPECT_EQ(modeof("copy"), 0604u);
  EXPECT_EQ(filecopy("file", "copy"), 0);
  EXPECT_EQ(errnum, EEXIST);
  EXPECT_EQ(contents("copy"), big);
  EXPECT_EQ(filecopy("absent", "other"), 0);
  EXPECT_FALSE(fs::exists("other"));
}

// Every call of the replace and the copy failed in turn: the replace
// leaves the old bytes or the new, never a ".new"; the copy leaves a whole
// copy or none.
TEST_F(FileNames, ReplaceAndCopyUnderFailingCalls) {
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};
  setfilesys(&faulty);
  fs::create_directory("real");
  fs::create_symlink("real/file", "link");
  long replaceruns = 0, copyruns = 0;
  for (Fault f : kAllFaults) {
    vxtest::FaultRun replace;
    replace.setup = [] { std::ofstream("real/file", std::ios::binary | std::ios::trunc) << "old bytes"; };
    replace.op = [] { return filewriteall("link", "new bytes", 9) == 1; };
    replace.failed = [](bool ok) {
      const std::string now = contents("real/file");
      EXPECT_TRUE(now == "old bytes" || now == "new bytes") << now;
      if (ok) {
        EXPECT_EQ(now, "new bytes");
      }
      EXPECT_FALSE(fs::exists("real/file.new"));
      EXPECT_EQ(filesys().kind("link"), FileKind::Link);
    };
    replaceruns += vxtest::faultrun(faulty, f, replace);

    vxtest::FaultRun copy;
    copy.setup = [] {
      std::ofstream("from", std::ios::binary | std::ios::trunc) << std::string(100, 'c');
      fs::remove("to");
    };
    copy.op = [] { return filecopy("from", "to") == 1; };
    copy.failed = [](bool ok) {
      EXPECT_EQ(fs::exists("to"), ok);
      if (ok) {
        EXPECT_EQ(contents("to"), std::string(100, 'c'));
      }
    };
    copyruns += vxtest::faultrun(faulty, f, copy);
  }
  EXPECT_GT(replaceruns, 5);
  EXPECT_GT(copyruns, 5);
}

}  // namespace
