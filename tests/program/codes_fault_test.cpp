// The codes screen's save under failing file calls, run through the whole
// program: each failed save says "codes not saved - " and why on row 24,
// and the settings file holds the old block whole every time; the next
// start of the program opens it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/faultfs.h"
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
  vx::setfilesys(&faulty);

  // The fault is armed for call n of its kind from the moment the
  // operator answers the save question (the start-up before it works), for
  // n = 1, 2, ... until a run in which it no longer fires.
  long met = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(std::string(vx::faultname(GetParam())) + " at call " + std::to_string(n));
    faulty.disarm();
    // Each run is a fresh start of the program on a fresh installation.
    vx::btAbandonAll();
    vx::settingsclose();
    std::remove("veldrix.hdr");
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) std::remove(f);
    install(0, &s);
    const std::string before = readfile("veldrix.hdr");
    shots.clear();
    keys({kPastIntro, "3\r" /* the codes screen */});
    then({"Agents\r", "\x1b"});
    then({"y\r"}, [&] { faulty.arm(GetParam(), n); });
    EXPECT_FALSE(run());
    const bool fired = faulty.fired();
    faulty.disarm();
    const bool ok = trimmed(24).rfind("codes not saved", 0) != 0;
    EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
    if (!fired) {
      EXPECT_TRUE(ok) << trimmed(24);
      EXPECT_STREQ(readsettings().codenames[0], "Agents");
      break;
    }
    ++met;
    if (ok) {
      // The closes after the rename may fail without harm: the new file is
      // in place by then.
      EXPECT_EQ(GetParam(), vx::Fault::CloseError);
      EXPECT_STREQ(readsettings().codenames[0], "Agents");
    } else {
      EXPECT_GT(trimmed(24).size(), std::string("codes not saved - ").size()) << "the reason is given";
      EXPECT_EQ(readfile("veldrix.hdr"), before) << "the old file is whole";
    }
    EXPECT_FALSE(std::filesystem::exists("veldrix.hdr.new"));
    // The next start opens the settings file and shows what it holds.
    vx::btAbandonAll();
    vx::settingsclose();
    shots.clear();
    keys({kPastIntro, "3\r"});
    then({"\x1b"});
    EXPECT_FALSE(run());
    ASSERT_GE(shots.size(), 1u);
    EXPECT_NE(shots[0].trimmed(1).find("CODES MENU"), std::string::npos) << shots[0].trimmed(1);
    EXPECT_EQ(shots[0].row(4).substr(13, 6), ok ? "Agents" : "      ");
    EXPECT_EQ(shots[0].row(5).substr(13, 6), "Buyers");
    if (HasFailure() || n > 50) break;
  }
  // The save truncates nothing; it makes every other kind of call.
  if (GetParam() != vx::Fault::TruncateError) {
    EXPECT_GT(met, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(WriteFaults, CodesFaults,
                         ::testing::ValuesIn(vx::kAllFaults),
                         [](const auto& info) { return std::string(vx::faultname(info.param)); });

}  // namespace
}  // namespace vxtest
