// The codes screen's save under failing file calls, run through the whole
// program: each failed save says "codes not saved - " and why on row 24,
// and the settings file holds the old block or, where the in-place write
// was cut short, the new block's first bytes and the old block's rest.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "platform/fileio.h"
#include "program/programfixture.h"
#include "settings/settingsheader.h"
#include "storage/database.h"
#include "storage/dbtable.h"

namespace vxtest {
namespace {

class CodesFaults : public ProgramTest, public ::testing::WithParamInterface<vx::Fault> {
 protected:
  vx::PosixFileSys posix{false};
  vx::FaultFileSys faulty{posix};

  void TearDown() override {
    vx::setfilesys(nullptr);
    ProgramTest::TearDown();
  }
};

TEST_P(CodesFaults, AFailedSaveIsSaidOnRowTwentyFour) {
  vx::SettingsHeader s = defaults();
  std::strcpy(s.codenames[1], "Buyers");
  std::string before;
  vx::setfilesys(&faulty);

  FaultRun fr;
  fr.setup = [&] {
    // Each run is a fresh start of the program on a fresh installation.
    vx::btAbandonAll();
    vx::settingsclose();
    std::remove("veldrix.hdr");
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) std::remove(f);
    install(0, &s);
    before = readfile("veldrix.hdr");
    shots.clear();
    keys({kPastIntro, "3\r"  /* the codes screen */});
    then({"Agents\r", "\x1b", "y\r"});
  };
  fr.op = [&] {
    EXPECT_FALSE(run());
    return trimmed(24).rfind("codes not saved", 0) != 0;
  };
  fr.failed = [&](bool ok) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
    EXPECT_EQ(trimmed(24).rfind("codes not saved - ", 0), 0u) << trimmed(24);
    EXPECT_GT(trimmed(24).size(), std::string("codes not saved - ").size()) << "the reason is given";
    const std::string now = readfile("veldrix.hdr");
    ASSERT_EQ(now.size(), before.size());
    if (GetParam() != vx::Fault::ShortWrite) {
      EXPECT_EQ(now, before) << "nothing was written";
    } else {
      vx::SettingsHeader fresh = s;
      std::strcpy(fresh.codenames[0], "Agents");
      const std::string nb(reinterpret_cast<const char*>(&fresh), sizeof fresh);
      // The bytes that reached the disk are the new block's (the stamps
      // at 2-9 aside), the rest the old one's.
      size_t k = 0;
      while (k < now.size() && (now[k] == nb[k] || (k >= 2 && k < 10))) ++k;
      EXPECT_GT(k, 10u);
      EXPECT_EQ(now.substr(k), before.substr(k));
    }
  };
  fr.clean = [&](bool ok) {
    EXPECT_TRUE(ok) << trimmed(24);
    EXPECT_STREQ(readsettings().codenames[0], "Agents");
  };
  EXPECT_GT(faultrun(faulty, GetParam(), fr), 0);
}

INSTANTIATE_TEST_SUITE_P(WriteFaults, CodesFaults,
                         ::testing::Values(vx::Fault::ShortWrite, vx::Fault::DiskFull),
                         [](const auto& info) { return std::string(vx::faultname(info.param)); });

}  // namespace
}  // namespace vxtest
