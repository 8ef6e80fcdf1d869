// Whole-program runs of the hot keys (F1 help, F10 information), the
// change of today's date, and the menu items wired to other screens.
#include <cstring>
#include <filesystem>

#include "console/colours.h"
#include "dates/dates.h"
#include "help/helptopics.h"
#include "program/programfixture.h"

namespace vxtest {
namespace {

// Puts the help file the build wrote beside the data.
void installhelp() {
  std::filesystem::copy_file(std::string(VX_BINARY_DIR) + "/veldrx10.hlp", "veldrx10.hlp");
}

// True when two shots show the same cells with the cursor in the same
// place; the first difference is reported.  The clock (row 25, columns
// 74-80) is left out: every key read draws it.
::testing::AssertionResult sameimage(const ProgramTest::Shot& a, const ProgramTest::Shot& b) {
  for (size_t i = 0; i < a.cells.size(); ++i)
    if (a.cells[i] != b.cells[i] && i < 24 * 80 + 73)
      return ::testing::AssertionFailure() << "cell (" << i / 80 + 1 << "," << i % 80 + 1
                                           << ") " << std::hex << a.cells[i] << " vs "
                                           << b.cells[i];
  if (a.currow != b.currow || a.curcol != b.curcol)
    return ::testing::AssertionFailure() << "cursor " << a.currow << "," << a.curcol << " vs "
                                         << b.currow << "," << b.curcol;
  return ::testing::AssertionSuccess();
}

TEST_F(ProgramTest, F1OnTheIntroShowsTheTutorialThenTheIntroWaitsOn) {
  install();
  installhelp();
  then({{kF1}});
  then({"\x1b"});  // ESC at the help's next-page prompt ends the help only
  then({kPastIntro});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  // The window: frame from (7,22), the tutorial's first line at (8,24).
  EXPECT_EQ(static_cast<unsigned char>(shots[1].row(7)[21]), 0xC9);
  EXPECT_EQ(shots[1].row(8).substr(23, 26), "VELDRIX - A SHORT TUTORIAL");
  EXPECT_EQ(shots[1].row(21).substr(23, 43), "Press any key for next page, ESC to stop - ");
  // Afterwards the intro is exactly as it was, cursor included.
  EXPECT_TRUE(sameimage(shots[2], shots[0]));
  // ... and it still waited: the next key went on to the main menu.
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(p.out(), "");
}

TEST_F(ProgramTest, F1AtTheMenuShowsTheHighlightedItemsHelpAndRestoresTheScreen) {
  install();
  installhelp();
  keys({kPastIntro, {kDown}});  // item 2 highlighted
  then({{kF1}});
  then({{kF1}});   // F1 at the help's own prompt: no help for it
  then({"\x1b"});  // leave the help
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[1].row(8).find("REPORTS"), std::string::npos) << shots[1].row(8);
  EXPECT_EQ(shots[2].trimmed(24), "No help available");
  for (int r = 7; r <= 22; ++r) EXPECT_EQ(shots[2].row(r), shots[1].row(r)) << r;
  // Back at the option prompt: the screen as before F1 but for row 24.
  for (int r = 1; r <= 25; ++r) {
    if (r == 24) continue;
    EXPECT_EQ(row(r), shots[0].row(r)) << r;
  }
  EXPECT_EQ(p.cursorrow() + 1, shots[0].currow);
  EXPECT_EQ(p.cursorcol() + 1, shots[0].curcol);
}

TEST_F(ProgramTest, WithoutAHelpFileF1SaysNoHelpAvailable) {
  if (std::filesystem::exists(std::string(vx::kHelpInstallDir) + "/veldrx10.hlp"))
    GTEST_SKIP() << "an installed help file would be found";
  install();
  keys({kPastIntro});
  then({{kF1}});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(trimmed(24), "No help available");
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), shots[0].row(r)) << r;
}

TEST_F(ProgramTest, F10InAPromptShowsTheWindowAndSwallowsItsKey) {
  install();
  keys({kPastIntro, "2"});  // "2" typed into the option field
  then({{kF10}});
  then({"x"});  // closes the window; not typed into the field
  then({"\x1b"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(shots[1].row(7)[6]), 0xC9);
  EXPECT_EQ(shots[1].row(16).substr(8, 28), "Press any key to continue - ");
  EXPECT_TRUE(sameimage(shots[2], shots[0]));
  EXPECT_EQ(shots[2].trimmed(3), "option: 2.");
  // The field still holds "2", so ESC there is refused.
  EXPECT_EQ(trimmed(24), "press ESC only at start of input line");
}

TEST_F(ProgramTest, ChangedDateShowsOnEveryTitleWhileTheClockKeepsTheSystemTime) {
  install();
  keys({kPastIntro, "7\r"});
  then({"010887\r"});           // Thursday 8 January 1987
  then({"3\r"});                // codes screen
  then({"Agents\r", "\x1b", "y\r", "6\r"});  // save a name; miscellaneous menu
  then({"\x1b", "\x1b"});       // exit question
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].row(1).substr(0, 19), "CHANGE TODAY'S DATE");
  EXPECT_EQ(shots[0].trimmed(3), "today is now: Monday 05 Jan 87");
  EXPECT_EQ(shots[0].row(5).substr(0, 26), "new date (if different):  ");
  // Shots 1-3 and the screen the run ended on (the exit question).
  const char* titles[] = {"MAIN MENU", "CODES MENU", "MISCELLANEOUS MENU", "EXIT MENU"};
  for (int i = 0; i < 4; ++i) {
    const std::string r1 = i < 3 ? shots[i + 1].row(1) : row(1);
    const std::string r25 = i < 3 ? shots[i + 1].row(25) : row(25);
    EXPECT_EQ(r1.substr(0, std::strlen(titles[i])), titles[i]);
    EXPECT_EQ(r1.substr(60), "  THURSDAY 08 JAN 87") << i;
    EXPECT_EQ(r25.substr(73), "09:00am") << i;
  }
  // Stamps still come from the system clock.
  const uint32_t changed = readsettings().changed;
  EXPECT_EQ(changed >> 16, vx::datemake(87, 1, 5));
}

// Two-digit years are read near today: the screen's own examples name the
// coming December, and once today is 2046, 47 is 2047.
TEST_F(ProgramTest, TwoDigitYearsAtTheChangeOfDateFollowToday) {
  p.setclock(2026, 12, 1, 9 * 3600);
  install();
  keys({kPastIntro, "7\r", "xyz\r"});
  then({"22 Dec 26\r"});
  then({"7\r", "123146\r"});
  then({"7\r", "010147\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].trimmed(24), "xyz? enter a valid date e.g. (120126 or 01 Dec 26 or .=today)");
  EXPECT_EQ(shots[1].row(1).substr(60), "   TUESDAY 22 DEC 26");
  EXPECT_EQ(shots[2].row(1).substr(60), "    MONDAY 31 DEC 46");
  EXPECT_EQ(row(1).substr(60), "   TUESDAY 01 JAN 47");
  EXPECT_EQ(vx::today(), vx::datemake(147, 1, 1));
}

TEST_F(ProgramTest, NothingEnteredOrABadDateLeavesTodayAsItWas) {
  install();
  keys({kPastIntro, "7\r", "xyz\r"});
  then({"\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24),
            "xyz? enter a valid date e.g. (010587 or 05 Jan 87 or .=today)");
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(row(1).substr(60), "    MONDAY 05 JAN 87");
}

// Menu items wired to screens of other modules: the hook runs, then the menu
// is drawn again with the same item highlighted.
int calls = 0;
int givenattr = -1;

struct HookCase {
  const char* what;
  const char* keys;
  void (*wire)();
  int attr;  // the attribute the hook must be given, or -1
  int itemrow;
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.what; }


class MenuHook : public ProgramTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(MenuHook, ItemRunsItsScreenAndComesBack) {
  install();
  calls = 0;
  givenattr = -1;
  GetParam().wire();
  keys({kPastIntro, GetParam().keys});
  EXPECT_FALSE(run());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(givenattr, GetParam().attr);
  EXPECT_EQ(attr(GetParam().itemrow, 14), vx::colourreverse());
}

void plain() { ++calls; }
void withattr(int a) {
  ++calls;
  givenattr = a;
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuHook,
    ::testing::Values(
        HookCase{"company", "1\r", [] { vx::menuhooks.companypages = plain; }, -1, 5},
        HookCase{"reports", "2\r", [] { vx::menuhooks.reportsmenu = plain; }, -1, 7},
        HookCase{"print", "4\r", [] { vx::menuhooks.printscreens = withattr; },
                 vx::kColourScheme.attr[vx::COL_CYAN], 11},
        HookCase{"discard", "5\r", [] { vx::menuhooks.discardscreens = withattr; },
                 vx::kColourScheme.attr[vx::COL_CYAN], 13},
        HookCase{"printer", "6\r1\r", [] { vx::menuhooks.printerparams = plain; }, -1, 5},
        HookCase{"system", "6\r2\r", [] { vx::menuhooks.systemparams = plain; }, -1, 7}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, ItemsNotWiredYetReturnToTheMenu) {
  install();
  // Company pages (item 1) are wired; the reports, the saved screens and
  // both parameter pages of the miscellaneous menu still come straight back,
  // so the exit question is reached with the keys that follow.
  keys({kPastIntro, "2\r", "4\r", "5\r", "6\r", "1\r", "2\r", "\x1b", "\x1b", "y\r"});
  ASSERT_TRUE(run());
  EXPECT_EQ(end.status, 0);
  EXPECT_NE(p.out().find("Thanks for using VELDRIX"), std::string::npos);
}

}  // namespace
}  // namespace vxtest
