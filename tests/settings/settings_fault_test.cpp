// The settings save under failing file calls.  The save writes the block
// in place at offset 0 of the open settings file, so a failure must be
// reported and what is on disk must be the old block or the new one at
// every byte: a failed write that stored nothing leaves the old block
// whole; a write cut short leaves the new block's first bytes followed by
// the old block's rest (the in-place save cannot do better; the report is
// what tells the operator).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"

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
  std::filesystem::path dir;
  std::string path;

  void SetUp() override {
    setplatform(&plat);
    plat.setclock(1988, 1, 23, 10 * 3600 + 30 * 60 + 4);
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxsetfXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = (dir / "veldrix.hdr").string();
    setfilesys(&faulty);
  }
  void TearDown() override {
    settingsclose();
    setfilesys(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string disk() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SettingsFaults, AFailedSaveIsReportedAndLeavesNoByteOfAnythingElse) {
  SettingsHeader old;
  settingsdefaults(old);
  std::strcpy(old.codenames[0], "Buyers");
  std::strcpy(old.defzip, "12345");
  const std::string oldbytes = bytesof(old) + "tail";
  int mixed = 0;

  vxtest::FaultRun run;
  run.setup = [&] {
    settingsclose();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << oldbytes;
    ASSERT_EQ(settingsopen(path.c_str()), 1);
    ASSERT_EQ(settingsread(), 1);
    // Changes in both halves of the block.
    std::strcpy(settings.codenames[0], "Agents");
    std::strcpy(settings.defzip, "99999");
    errnum = 0;
  };
  run.op = [] { return settingssave() == 1; };
  run.failed = [&](bool ok) {
    EXPECT_FALSE(ok) << "a save that met a fault must say so";
    EXPECT_TRUE(errnum == ERR_DISKFULL || errnum == ENOSPC) << errnum;
    const std::string now = disk();
    const std::string fresh = bytesof(settings) + "tail";  // stamped by the save
    ASSERT_EQ(now.size(), oldbytes.size());
    if (now == oldbytes) return;
    // Cut short: the new bytes up to where the write stopped, then the old.
    size_t k = 0;
    while (k < now.size() && now[k] == fresh[k]) ++k;
    EXPECT_EQ(now.substr(k), oldbytes.substr(k)) << "bytes at " << k << " on are neither old nor new";
    EXPECT_LT(k, kSettingsSize);
    ++mixed;
  };
  run.clean = [&](bool ok) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(disk(), bytesof(settings) + "tail");
  };

  EXPECT_EQ(vxtest::faultrun(faulty, Fault::DiskFull, run), 1);
  EXPECT_EQ(mixed, 0) << "a write that stored nothing leaves the old block whole";
  EXPECT_EQ(vxtest::faultrun(faulty, Fault::ShortWrite, run), 1);
  // The one save cut short left a mixed block (reported as a failure).
  EXPECT_EQ(mixed, 1);
  // The save makes no other call that could fail.
  for (Fault f : kAllFaults) {
    if (f != Fault::DiskFull && f != Fault::ShortWrite) {
      EXPECT_EQ(vxtest::faultrun(faulty, f, run), 0) << faultname(f);
    }
  }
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

}  // namespace
}  // namespace vx
