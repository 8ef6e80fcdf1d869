// Whole-program runs: start-up with missing and damaged files, the intro,
// the main menu's record count, the disk estimate and the exit question.
#include <sys/wait.h>

#include <regex>

#include "program/programfixture.h"
#include "shell/intro.h"
#include "shell/startopen.h"
#include "company/companydb.h"

namespace vxtest {
namespace {

// Leaves the database as a crash would: opened, changed, never synced or
// closed.  Done in a child process, which ends without closing anything.
void crashafterchange() {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    vx::DbHandle h = vx::btOpen("veldrix");
    vx::CompanyRecord r = ProgramTest::company(99);
    _exit(h != 0 && vx::btAdd(h, &r) == 1 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

struct FailCase {
  const char* what;
  void (*setup)(ProgramTest&);
  const char* out;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }


class StartupFailure : public ProgramTest, public ::testing::WithParamInterface<FailCase> {
 public:
  using ProgramTest::install;
};

TEST_P(StartupFailure, PrintsItsLinesEndsWithStatusOneAndDrawsNothing) {
  GetParam().setup(*this);
  keys({kPastIntro, "\x1b", "y\r"});
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(p.out(), GetParam().out);
  EXPECT_FALSE(p.consoleisopen());
  EXPECT_TRUE(p.puts().empty());
  EXPECT_EQ(p.presents(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    ::testing::Values(
        FailCase{"nosettings", [](ProgramTest&) { ProgramTest::makedatabase(); },
                 "can't open veldrix.hdr\n"
                 "veldrix.hdr: No such file or directory\n"
                 "VELDRIX expects to see the following files:\n"
                 "    veldrix.hdr\n    veldrix.dt\n    veldrix.nx0\n    veldrix.nx1\n"
                 "    veldrix.nx2\n\n"
                 "\"veldrix-admin init\" makes them here (--demo adds sample companies)\n"},
        FailCase{"short",
                 [](ProgramTest& t) {
                   t.install();
                   std::string b = ProgramTest::readfile("veldrix.hdr");
                   ProgramTest::writefile("veldrix.hdr", b.substr(0, 559));
                 },
                 "can't read veldrix.hdr - file corrupted, use backup data\n"},
        FailCase{"version",
                 [](ProgramTest& t) {
                   vx::SettingsHeader s = ProgramTest::defaults();
                   s.version = 4362;
                   t.install(0, &s);
                 },
                 "wrong data file version - use convert pgm\n"},
        FailCase{"nodatabase",
                 [](ProgramTest& t) {
                   t.install();
                   std::filesystem::remove("veldrix.dt");
                 },
                 "can't open veldrix - file corrupted, use backup data\n"
                 "veldrix.dt: No such file or directory\n"
                 "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n"},
        // The console is opened only after the files: its refusal comes
        // with the files open but nothing drawn.
        FailCase{"notconsole",
                 [](ProgramTest& t) {
                   t.install();
                   t.p.setconsole(false);
                 },
                 "input not from console\n"},
        FailCase{"leftunsynced",
                 [](ProgramTest& t) {
                   t.install(3);
                   crashafterchange();
                 },
                 "can't open veldrix - file corrupted, use backup data\n"
                 "veldrix.dt: left unsynced by a run that did not end\n"
                 "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, EscOnTheIntroQuitsWithTheClosingLines) {
  install();
  keys({"\x1b"});
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(p.consoleisopen());
  std::smatch m;
  const std::string out = p.out();
  ASSERT_TRUE(std::regex_match(
      out, m,
      std::regex("Thanks for using VELDRIX\nYou were logged on: 0 hours 0 minutes (\\d+) seconds\n")))
      << out;
  // The ESC was waiting from the start: the typeout gave way at once and
  // no time passed.
  EXPECT_EQ(std::stoi(m[1]), 0);
  // The exit cleared the page and the status line, and left row 24 alone.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(trimmed(r), "") << r;
  EXPECT_EQ(trimmed(25), "");
}

TEST_F(ProgramTest, IntroTypeoutTakesUnderFiveSeconds) {
  install();
  const long start = p.now().seconds;
  EXPECT_FALSE(run());  // waits at the intro's prompt
  const long taken = p.now().seconds - start;
  EXPECT_LT(taken, 5);
  EXPECT_GE(taken, 3);  // the typewriter effect is still there
  EXPECT_EQ(trimmed(23), "Press any key to continue, F1 for a short tutorial -.");
}

// A key pressed during the typeout (here: waiting before it starts) shows
// the rest of the block at once and answers the prompt, so one key lands in
// the main menu (ESC: see above).
TEST_F(ProgramTest, KeyDuringTheTypeoutFinishesTheIntroAndAnswersIt) {
  install();
  const long start = p.now().seconds;
  keys({kPastIntro});
  EXPECT_FALSE(run());
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(p.now().seconds - start, 0);
  EXPECT_TRUE(p.tones().empty());  // no clicks, no ready tone
  EXPECT_EQ(p.pendingkeys(), 0u);
}

TEST_F(ProgramTest, TabOnTheIntroQuitsToo) {
  install();
  keys({"\t"});
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(p.out().rfind("Thanks for using VELDRIX\n", 0), 0u);
}

TEST_F(ProgramTest, IntroShowsLogoNameAndTypedContactBlockThenWaits) {
  install();
  EXPECT_FALSE(run());  // waits at the intro's prompt
  EXPECT_EQ(at(13, 7, 31), "VELDRIX Version 1.0 - 23 Jan 88");
  EXPECT_EQ(at(16, 7, 33), "For product information contact: ");
  EXPECT_EQ(trimmed(23), "Press any key to continue, F1 for a short tutorial -.");
  // The logo: each '@' of row d, position i is a dark block at (d+2, i+4);
  // its light shadow at (d+3, i+5) shows unless a block of the next logo
  // row covers it.  The display shows the PC shade characters 0xB2, 0xB0.
  auto ch = [&](int r, int c) { return static_cast<unsigned char>(row(r)[c - 1]); };
  auto filled = [](int d, int i) {
    if (d < 0 || d >= vx::kLogoRows || i < 0) return false;
    const std::string line = vx::intrologo[d];
    return static_cast<size_t>(i) < line.size() && line[i] == '@';
  };
  for (int d = 0; d < vx::kLogoRows; ++d) {
    EXPECT_LE(std::string(vx::intrologo[d]).size(), 67u);
    for (int i = 0; i < 67; ++i) {
      const int r = d + 2, c = i + 4;
      if (filled(d, i)) {
        EXPECT_EQ(ch(r, c), 0xB2) << r << "," << c;
        EXPECT_EQ(attr(r, c), vx::colour(vx::COL_LCYAN));
        EXPECT_EQ(ch(r + 1, c + 1), filled(d + 1, i + 1) ? 0xB2 : 0xB0) << r + 1 << "," << c + 1;
      } else if (!filled(d - 1, i - 1)) {
        EXPECT_EQ(ch(r, c), ' ') << r << "," << c;
      }
    }
  }
  // The frame: double corners at (12,3), (12,74), (22,3) and (22,74).
  EXPECT_EQ(ch(12, 3), 0xC9);
  EXPECT_EQ(ch(12, 74), 0xBB);
  EXPECT_EQ(ch(22, 3), 0xC8);
  EXPECT_EQ(ch(22, 74), 0xBC);
  // One click per non-blank character typed out, then the ready tone.
  ASSERT_FALSE(p.tones().empty());
  EXPECT_EQ(p.tones().back().divisor, 1000u);
  EXPECT_EQ(p.tones().back().ticks, 2u);
  for (size_t i = 0; i + 1 < p.tones().size(); ++i) EXPECT_EQ(p.tones()[i].divisor, 100u);
}

TEST_F(ProgramTest, MainMenuShowsNoRecordsAndTheVersion) {
  install(0);
  keys({kPastIntro});
  EXPECT_FALSE(run());
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(at(1, 37, 7), "VELDRIX");
  EXPECT_EQ(row(1).substr(60), "    MONDAY 05 JAN 87");
  EXPECT_EQ(row(2), "0 records" + std::string(48, ' ') + "VERSION 1.0 - 23 Jan 88");
  EXPECT_EQ(trimmed(3), "option:  .");
  EXPECT_EQ(trimmed(5), "             1.  Company Menu");
  EXPECT_EQ(trimmed(17), "             7.  Change the date");
  // Row 25: the short key bar, then the clock.
  EXPECT_EQ(row(25), std::string(12, ' ') + "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info " +
                         std::string(6, ' ') + "09:00am");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(attr(25, c), vx::colourreverse()) << c;
}

TEST_F(ProgramTest, MonochromeSettingIsInForceFromTheFirstScreen) {
  vx::SettingsHeader s = defaults();
  s.mono = 1;
  install(0, &s);
  keys({kPastIntro});
  EXPECT_FALSE(run());
  EXPECT_EQ(attr(1, 1), 0x07);    // title, light cyan in colour
  EXPECT_EQ(attr(1, 37), 0x07);   // product title, yellow in colour
  EXPECT_EQ(attr(5, 14), 0x70);   // highlighted item
  EXPECT_EQ(attr(25, 13), 0x70);  // key bar
  EXPECT_EQ(attr(24, 1), 0x07);   // the disk estimate, light red in colour
}

TEST_F(ProgramTest, MainMenuCountsRecordsWithThousandsSeparator) {
  install(1234);
  keys({kPastIntro});
  EXPECT_FALSE(run());
  EXPECT_EQ(row(2), "1,234 records" + std::string(44, ' ') + "VERSION 1.0 - 23 Jan 88");
}

struct DiskCase {
  uint64_t freebytes;
  const char* shown;
  int32_t room;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.freebytes << " free bytes"; }


class DiskEstimate : public ProgramTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskEstimate, RowTwentyFourAfterTheIntro) {
  install();
  p.setfreebytes(GetParam().freebytes);
  keys({kPastIntro});
  EXPECT_FALSE(run());
  EXPECT_EQ(trimmed(24), std::string("Disk has space for ") + GetParam().shown + " new companies");
  EXPECT_EQ(vx::roomleft, GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, DiskEstimate,
    ::testing::Values(DiskCase{0, "0", 0}, DiskCase{1999, "0", 0}, DiskCase{2000, "1", 1},
                      DiskCase{10'000'000, "5,000", 5000},
                      // Beyond 4 GB free the figure must not wrap around.
                      DiskCase{5'000'000'000ULL, "2,500,000", 2'500'000},
                      DiskCase{~0ULL, "2,147,483,647", 2'147'483'647}),
    [](const auto& info) { return "free" + std::to_string(info.param.freebytes); });

// The exit question after ESC at the main menu.
struct ExitCase {
  const char* what;
  const char* answer;
  bool exits;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }


class ExitQuestion : public ProgramTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestion, YesEndsTheRunOtherAnswersGoBackToTheMenu) {
  install();
  keys({kPastIntro, "\x1b"});
  then({GetParam().answer});
  const bool exited = run();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].row(1).substr(0, 9), "EXIT MENU");
  EXPECT_EQ(shots[0].trimmed(3), "Exit the Main Menu now?   .");
  EXPECT_EQ(exited, GetParam().exits);
  if (GetParam().exits) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(p.out().rfind("Thanks for using VELDRIX\nYou were logged on: ", 0), 0u) << p.out();
  } else {
    EXPECT_EQ(p.out(), "");
    EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
    // The menu starts again with item 1 highlighted.
    EXPECT_EQ(attr(5, 14), vx::colourreverse());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         ::testing::Values(ExitCase{"y", "y\r", true}, ExitCase{"Y", "Y\r", true},
                                           ExitCase{"one", "1\r", true},
                                           ExitCase{"n", "n\r", false},
                                           ExitCase{"zero", "0\r", false},
                                           ExitCase{"esc", "\x1b", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, ExitQuestionRefusesOtherAnswersAndAsksAgain) {
  install();
  keys({kPastIntro, "\x1b", "x\r"});
  then({"\r"});   // Enter on the empty field is no answer either
  then({"y\r"});
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].row(1).substr(0, 9), "EXIT MENU");
  EXPECT_EQ(shots[0].trimmed(24), "x? enter y (1) or n (0)");
  EXPECT_EQ(shots[1].trimmed(24), "input is required");
}

// 23:59:00 to 00:01:00 of the next day: two minutes, not minus a day.
TEST_F(ProgramTest, LoggedOnTimeAcrossMidnight) {
  install();
  p.setclock(1987, 1, 5, 23 * 3600 + 59 * 60);
  keys({kPastIntro});
  then({"\x1b", "y\r"}, [&] { p.setclock(1987, 1, 6, 60); });
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(p.out(), "Thanks for using VELDRIX\nYou were logged on: 0 hours 2 minutes 0 seconds\n");
}

TEST_F(ProgramTest, ShutdownAtAKeyWaitClosesDatabaseAndSettingsFile) {
  install(2);
  keys({kPastIntro, "3\r"});  // into the codes screen, waiting at code A
  then({}, [&] {
    // A page has just added a company when the terminal window is closed.
    vx::CompanyRecord r = company(500);
    ASSERT_EQ(vx::btAdd(vx::dbhandle, &r), 1);
    p.shutdown();
  });
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(p.consoleisopen());
  EXPECT_EQ(vx::settingsfile, -1);
  EXPECT_EQ(p.out(), "");
  // The files are sound and hold the company: nothing was lost.
  vx::DbHandle h = vx::btOpen("veldrix");
  ASSERT_NE(h, 0);
  EXPECT_EQ(vx::btCount(h), 3);
  EXPECT_EQ(vx::btCheck(h), "");
  vx::btClose(h);
}

}  // namespace
}  // namespace vxtest
