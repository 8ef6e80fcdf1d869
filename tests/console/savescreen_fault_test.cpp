// F2 under failing file calls: every open, write, sync, directory sync and
// close of a capture fails once in turn.  Each failure says
// "screen.sav: empty" on row 24 and leaves screen.sav exactly as it was
// (or absent when there was none); the run without a fault appends the
// block.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "screen_fixture.h"

namespace vx {
namespace {

std::string readfile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveScreenFaults : public ConsoleTest {
 protected:
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};

  void SetUp() override {
    ConsoleTest::SetUp();
    setfilesys(&faulty);
  }
  void TearDown() override {
    setfilesys(nullptr);
    ConsoleTest::TearDown();
  }

  // The screen every capture of a run takes: a line of text and an old
  // message on row 24 (each run's own message is drawn over again).
  void drawscreen() {
    ttymove(3, 4);
    ttyputs(colour(COL_YELLOW), "Company Menu");
    ttymove(24, 1);
    ttyputs(colour(COL_LRED), "old message");
    ttyclreol(colour(COL_CYAN));
    ttymove(10, 20);
    ttyrefresh();
  }

  // The fault runs of every kind with screen.sav holding earlier (or, when
  // earlier is null, absent) before each capture.  Returns the runs that met
  // each fault, in the order of kAllFaults.
  std::vector<long> runall(const char* earlier) {
    std::string block = std::string(80, '*') + "\n";
    for (int r = 1; r <= 24; ++r) {
      if (r == 3) block += "   Company Menu";
      if (r == 24) block += "old message";
      block += "\n";
    }
    block += std::string(80, '*') + std::string(8, '\n');

    vxtest::FaultRun run;
    run.setup = [&] {
      std::filesystem::remove("screen.sav");
      if (earlier != nullptr) std::ofstream("screen.sav", std::ios::binary) << earlier;
      drawscreen();
    };
    run.op = [&] {
      ttysavescreen();
      return imagerow(24).rfind("screen placed in screen.sav", 0) == 0;
    };
    run.failed = [&](bool ok) {
      EXPECT_FALSE(ok) << imagerow(24);
      EXPECT_EQ(imagerow(24), "screen.sav: empty" + std::string(63, ' '));
      EXPECT_EQ(sp.rowtext(23).substr(0, 17), "screen.sav: empty");
      EXPECT_NE(errnum, 0);
      if (earlier != nullptr) {
        EXPECT_EQ(readfile("screen.sav"), earlier) << "the earlier captures are kept as they were";
      } else {
        EXPECT_FALSE(std::filesystem::exists("screen.sav")) << "no file is left behind";
      }
      EXPECT_EQ(imagerow(3).substr(0, 15), "   Company Menu");
      EXPECT_EQ(ttyrow(), 10);
      EXPECT_EQ(ttycol(), 20);
    };
    run.clean = [&](bool ok) {
      EXPECT_TRUE(ok) << imagerow(24);
      EXPECT_EQ(errnum, 0);
      EXPECT_EQ(readfile("screen.sav"), std::string(earlier != nullptr ? earlier : "") + block);
    };
    std::vector<long> met;
    for (Fault f : kAllFaults) met.push_back(vxtest::faultrun(faulty, f, run));
    return met;
  }

  static long metof(const std::vector<long>& met, Fault f) {
    for (size_t i = 0; i < std::size(kAllFaults); ++i)
      if (kAllFaults[i] == f) return met[i];
    return -1;
  }
};

TEST_F(SaveScreenFaults, AFailedCaptureKeepsTheEarlierOnes) {
  open();
  const std::vector<long> met = runall("earlier capture\n");
  for (Fault f : {Fault::OpenError, Fault::ShortWrite, Fault::DiskFull, Fault::SyncError,
                  Fault::CloseError})
    EXPECT_GT(metof(met, f), 0) << faultname(f) << " was never met";
}

TEST_F(SaveScreenFaults, AFailedFirstCaptureLeavesNoFile) {
  open();
  const std::vector<long> met = runall(nullptr);
  for (Fault f : {Fault::OpenError, Fault::ShortWrite, Fault::DiskFull, Fault::SyncError,
                  Fault::CloseError, Fault::SyncDirError})
    EXPECT_GT(metof(met, f), 0) << faultname(f) << " was never met";
}

}  // namespace
}  // namespace vx
