// The start-up's guards on real files: a second copy of the program in the
// same folder is refused at once (the first holds its locks in another
// process), and a database whose files disagree, or a file the system
// will not open, is refused with a line naming the file and the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/tempdir.h"
#include "company/companydb.h"
#include "company/record.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "shell/startopen.h"
#include "storage/database.h"
#include "storage/dblock.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

class StartGuard : public ::testing::Test {
 public:
  void SetUp() override {
    setplatform(&plat_);
    plat_.setclock(1988, 1, 23, 9 * 3600);
    ASSERT_NO_FATAL_FAILURE(dir_.enter("vxguard"));
    ASSERT_EQ(companycreate("veldrix"), 1);
    SettingsHeader s;
    settingsdefaults(s);
    ASSERT_EQ(settingscreate("veldrix.hdr", s), 1);
  }
  void TearDown() override {
    closebase();
    dir_.leave();
  }
  // Runs openbase; returns the exit status, or -1 when it returned.
  int run() {
    plat_ = ScriptedPlatform();
    try {
      openbase("veldrix");
      return -1;
    } catch (const ScriptEnd& e) {
      EXPECT_TRUE(e.exited);
      return e.status;
    }
  }
  void expectnothingdrawn() {
    EXPECT_FALSE(plat_.consoleisopen());
    EXPECT_TRUE(plat_.puts().empty());
    EXPECT_EQ(plat_.presents(), 0);
  }
  // A child process that holds the locks of a running copy until it is
  // killed.  Returns its pid once it holds them.
  static pid_t holder() {
    int p[2];
    if (pipe(p) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      close(p[0]);
      char ok = dbLock("veldrix", true) ? 'y' : 'n';
      if (write(p[1], &ok, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(p[1]);
    char ok = 0;
    if (read(p[0], &ok, 1) != 1 || ok != 'y') pid = -1;
    close(p[0]);
    return pid;
  }
  static void addone(const char* name) {
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    CompanyRecord r;
    companyclear(r);
    std::strcpy(r.name, name);
    std::strcpy(r.product, "Rope");
    ASSERT_EQ(btAdd(h, &r), 1);
    ASSERT_EQ(btClose(h), 1);
  }
  ScriptedPlatform plat_;
  vxtest::TempWorkDir dir_;
};

TEST_F(StartGuard, ASecondCopyInTheFolderIsRefusedAtOnce) {
  pid_t first = holder();
  ASSERT_GT(first, 0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(plat_.out(), "veldrix is already running in this folder\n");
  expectnothingdrawn();
  EXPECT_EQ(dbhandle, 0);
  EXPECT_EQ(settingsfile, -1);
  // A killed copy leaves no lock behind.
  kill(first, SIGKILL);
  int status;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_EQ(run(), -1);
  EXPECT_GT(dbhandle, 0);
}

TEST_F(StartGuard, TheRunHoldsItsLocksUntilTheClose) {
  ASSERT_EQ(run(), -1);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(dbLock("veldrix", false) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 1) << "even a shared lock (a check) is refused while it runs";
  closebase();
  pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(dbLock("veldrix", false) ? 0 : 1);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The real program, started while another process holds the folder, says
// so and ends with status 1 before it needs a terminal.
TEST_F(StartGuard, TheProgramItselfRefusesASecondCopy) {
  const std::string exe = std::string(VX_BINARY_DIR) + "/veldrix";
  if (!fs::exists(exe)) GTEST_SKIP() << "the program is not built";
  pid_t first = holder();
  ASSERT_GT(first, 0);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(p[1], 1);
    close(p[0]);
    close(p[1]);
    setenv("TERM", "xterm", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(p[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, "veldrix is already running in this folder\n");
}

TEST_F(StartGuard, FilesThatDisagreeAreRefusedWithTheReason) {
  addone("Harbour Rope Works");
  addone("Mill Pond Paper");
  struct Case {
    const char* what;
    const char* file;
    long offset;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      // The key count of the product index (bytes 81-84 of the header).
      {"a key count", "veldrix.nx1", 81, {1, 0, 0, 0}, "veldrix.nx1: holds 1 keys for 2 records"},
      {"blocks in use", "veldrix.dt", 85, {9, 0, 0, 0},
       "veldrix.dt: damaged header (kind, key length, block size or counts beyond the file)"},
  };
  const std::string sound = "sound";
  for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
    fs::copy_file(f, sound + f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
      fs::copy_file(sound + f, f, fs::copy_options::overwrite_existing);
    {
      std::fstream io(c.file, std::ios::in | std::ios::out | std::ios::binary);
      io.seekp(c.offset);
      io.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(plat_.out(), std::string("can't open veldrix - file corrupted, use backup data\n") + c.why + "\n" +
                               "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n");
    expectnothingdrawn();
  }
}

TEST_F(StartGuard, SettingsOutsideTheirRangesAreReadAsTheDefaults) {
  SettingsHeader s;
  settingsdefaults(s);
  s.syncfreq = 30000;
  s.lptport = 9;
  fs::remove("veldrix.hdr");
  ASSERT_EQ(settingscreate("veldrix.hdr", s), 1);
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(settings.syncfreq, 5);
  EXPECT_EQ(settings.lptport, 1);
}

// An index file the user may not write: the system's reason is shown.
// Root may write anything, so the run goes to a child without its rights.
TEST_F(StartGuard, AnIndexFileThatMayNotBeWrittenIsNamed) {
  ASSERT_EQ(chmod("veldrix.nx0", 0444), 0);
  ASSERT_EQ(chmod(".", 0777), 0);
  for (const char* f : {"veldrix.hdr", "veldrix.dt", "veldrix.nx1", "veldrix.nx2"})
    ASSERT_EQ(chmod(f, 0666), 0);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(p[0]);
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(20);
    int st = run();
    std::string out = plat_.out();
    if (write(p[1], out.data(), out.size()) < 0) _exit(21);
    _exit(st == 1 ? 0 : 22);
  }
  close(p[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(p[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out, "can't open veldrix - file corrupted, use backup data\n"
                 "veldrix.nx0: Permission denied\n"
                 "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n");
}

}  // namespace
}  // namespace vx
