// The settings save under failing file calls.  The save replaces the file
// through a new one renamed over it, so whatever call fails, the file
// holds the old bytes (the save reporting the failure) or the new ones
// (the save reporting success), never a mix; no stray ".new" is left; the
// run's lock stays on whatever file the name holds; and the file opens and
// reads as a settings file again, as the next start would find it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "common/tempdir.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "storage/dblock.h"

namespace vx {
namespace {

std::string bytesof(const SettingsHeader& s) {
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

class SettingsFaults : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};
  vxtest::TempDir tmp;
  std::filesystem::path dir;
  std::string path;

  void SetUp() override {
    setplatform(&plat);
    plat.setclock(1988, 1, 23, 10 * 3600 + 30 * 60 + 4);
    ASSERT_NO_FATAL_FAILURE(tmp.make("vxsetf"));
    dir = tmp.path();
    path = (dir / "veldrix.hdr").string();
    setfilesys(&faulty);
  }
  void TearDown() override {
    settingsclose();
    dbUnlock();
    setfilesys(nullptr);
    tmp.remove();
  }
  std::string disk() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// True when another opening of path cannot take a lock on it: the file the
// name holds is still locked by the run.
bool lockedagainstothers(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return refused;
}

unsigned modeof(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SettingsFaults, EveryFailedStepLeavesTheOldFileWholeAndLocked) {
  SettingsHeader old;
  settingsdefaults(old);
  std::strcpy(old.codenames[0], "Buyers");
  std::strcpy(old.defzip, "12345");
  const std::string oldbytes = bytesof(old) + "tail beyond the block";
  const std::string base = (dir / "veldrix").string();
  std::string fresh;  // what a successful save writes
  long succeededwithfault = 0;

  vxtest::FaultRun run;
  run.setup = [&] {
    settingsclose();
    dbUnlock();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << oldbytes;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(dbLock(base.c_str(), true), 1);
    ASSERT_EQ(settingsopen(path.c_str()), 1);
    ASSERT_EQ(settingsread(), 1);
    // Changes in both halves of the block.
    std::strcpy(settings.codenames[0], "Agents");
    std::strcpy(settings.defzip, "99999");
    errnum = 0;
  };
  run.op = [&] {
    const bool ok = settingssave() == 1;
    fresh = bytesof(settings) + "tail beyond the block";  // stamped by the save
    return ok;
  };
  auto common = [&] {
    EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "no stray new file";
    EXPECT_EQ(modeof(path), 0640u) << "the file keeps its permissions";
    EXPECT_TRUE(lockedagainstothers(path)) << "a second copy would be refused";
    // The handle the run keeps reads what the name holds.
    SettingsHeader held;
    ASSERT_EQ(filesys().readat(settingsfile, 0, &held, sizeof held), long(sizeof held));
    EXPECT_EQ(bytesof(held), disk().substr(0, kSettingsSize));
    // The next start: the file opens and its block reads, version intact.
    settingsclose();
    dbUnlock();
    ASSERT_EQ(dbLock(base.c_str(), true), 1);
    ASSERT_EQ(settingsopen(path.c_str()), 1);
    ASSERT_EQ(settingsread(), 1);
    EXPECT_EQ(settings.version, kSettingsVersion);
  };
  run.failed = [&](bool ok) {
    if (ok) {
      // Only the closes after the rename (the old handle and the lock
      // on the old file) may fail without harm: the new file is in place
      // and synced by then.
      ++succeededwithfault;
      EXPECT_EQ(disk(), fresh);
    } else {
      EXPECT_NE(errnum, 0) << "a failure gives its reason";
      EXPECT_EQ(disk(), oldbytes) << "the old file is whole";
    }
    common();
  };
  run.clean = [&](bool ok) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(disk(), fresh);
    common();
  };

  // Every kind of call the save makes is failed in turn: the size and the
  // read of the old file, the open, writes and sync of the new one, its
  // close, the lock's open, the rename, the directory sync.
  for (Fault f : kAllFaults) {
    const long runs = vxtest::faultrun(faulty, f, run);
    if (f != Fault::TruncateError) {
      EXPECT_GT(runs, 0) << faultname(f);
    }
  }
  EXPECT_EQ(succeededwithfault, 2);
}

TEST_F(SettingsFaults, ASecondCopyIsRefusedAfterASaveAndTheLockGoesWithTheRun) {
  SettingsHeader s;
  settingsdefaults(s);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytesof(s);
  const std::string base = (dir / "veldrix").string();
  ASSERT_EQ(dbLock(base.c_str(), true), 1);
  ASSERT_EQ(settingsopen(path.c_str()), 1);
  ASSERT_EQ(settingsread(), 1);
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // Held open so that its inode number cannot be given to a later file.
  const int original = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(original, 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(settingssave(), 1);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ::close(original);
  EXPECT_NE(before.st_ino, after.st_ino) << "the save replaced the file";
  EXPECT_TRUE(lockedagainstothers(path));
  // Another copy's start-up lock is refused too.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(dbLock(base.c_str(), true) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy got the lock";
  // At the end of the run the lock goes.
  settingsclose();
  dbUnlock();
  EXPECT_FALSE(lockedagainstothers(path));
}

TEST_F(SettingsFaults, ANewSettingsFileIsWholeOrAbsent) {
  SettingsHeader s;
  settingsdefaults(s);
  vxtest::FaultRun run;
  run.setup = [&] { std::filesystem::remove(path); };
  run.op = [&] { return settingscreate(path.c_str(), s) == 1; };
  run.failed = [&](bool ok) {
    EXPECT_FALSE(ok);
    EXPECT_NE(errnum, 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a failed create leaves no file";
  };
  run.clean = [&](bool ok) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(disk(), bytesof(s));
  };
  for (Fault f : {Fault::OpenError, Fault::ShortWrite, Fault::DiskFull, Fault::SyncError, Fault::CloseError})
    EXPECT_EQ(vxtest::faultrun(faulty, f, run), 1) << faultname(f);
}

// A veldrix.hdr that is a symbolic link to a settings file kept elsewhere:
// every save writes the file the link leads to and leaves the link a link,
// so the two names never part; whatever call fails, the linked file holds
// the old bytes or the new, is locked by the run, and no ".new" is left on
// either side.
TEST_F(SettingsFaults, ASaveThroughALinkReplacesTheLinkedFile) {
  const std::filesystem::path shared = dir / "shared";
  std::filesystem::create_directory(shared);
  const std::string real = (shared / "veldrix.hdr").string();
  std::filesystem::create_symlink("shared/veldrix.hdr", path);
  SettingsHeader old;
  settingsdefaults(old);
  const std::string oldbytes = bytesof(old);
  const std::string base = (dir / "veldrix").string();
  auto linked = [&] {
    std::ifstream in(real, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string fresh;
  vxtest::FaultRun run;
  run.setup = [&] {
    settingsclose();
    dbUnlock();
    std::ofstream(real, std::ios::binary | std::ios::trunc) << oldbytes;
    ASSERT_EQ(dbLock(base.c_str(), true), 1);
    ASSERT_EQ(settingsopen(path.c_str()), 1);
    ASSERT_EQ(settingsread(), 1);
    std::strcpy(settings.defzip, "99999");
  };
  run.op = [&] {
    const bool ok = settingssave() == 1;
    fresh = bytesof(settings);
    return ok;
  };
  auto common = [&] {
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
    EXPECT_FALSE(std::filesystem::exists(real + ".new"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".new")));
    EXPECT_TRUE(lockedagainstothers(real));
    SettingsHeader held;
    ASSERT_EQ(filesys().readat(settingsfile, 0, &held, sizeof held), long(sizeof held));
    EXPECT_EQ(bytesof(held), linked()) << "the run's handle reads the linked file";
  };
  run.failed = [&](bool ok) {
    EXPECT_EQ(linked(), ok ? fresh : oldbytes);
    common();
  };
  run.clean = [&](bool ok) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(linked(), fresh);
    EXPECT_EQ(std::string(settings.defzip), "99999");
    common();
  };
  for (Fault f : kAllFaults) vxtest::faultrun(faulty, f, run);
}

}  // namespace
}  // namespace vx
