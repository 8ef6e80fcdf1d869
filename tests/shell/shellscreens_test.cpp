// The shell's own screen pieces: the key bar, the typewriter effect, the
// information window, and the logged-on time of the exit.
#include <array>
#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/lineedit.h"
#include "shell/intro.h"
#include "shell/shell.h"
#include "shell/shellfixture.h"

namespace vxtest {
namespace {

TEST_F(ShellTest, KeyBarFormsFillColumnsOneToSeventyThree) {
  // Something under the bar first, so a short bar would show it.
  vx::ttymove(25, 1);
  vx::ttyputs(vx::colour(vx::COL_CYAN), std::string(80, '#').c_str());

  vx::keybar(0);
  EXPECT_EQ(text(25, 1, 73), std::string(12, ' ') +
                                 "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info " +
                                 std::string(6, ' '));
  EXPECT_EQ(text(25, 74, 7), "#######");  // the clock's columns are not touched
  EXPECT_EQ(vx::ttycol(), 74);

  vx::keybar(1);
  EXPECT_EQ(text(25, 1, 73),
            "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info ");
  for (int c = 1; c <= 73; ++c) EXPECT_EQ(attrat(25, c), vx::colourreverse()) << c;
}

TEST_F(ShellTest, KeyBarIsReverseVideoInMonochromeToo) {
  vx::ttysetoptions(true, false, true, false);
  vx::ttyvideo();
  vx::keybar(0);
  EXPECT_EQ(attrat(25, 1), 0x70);
}

// The intro says on row 24 that the key bar is hidden when the display
// shows 24 rows, and nothing on a full one; the bar is drawn either way.
TEST_F(ShellTest, IntroSaysTheKeyBarIsHiddenOnlyOnTwentyFourRows) {
  for (const int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    p.setshownrows(rows);
    vx::ttymsg24(vx::colour(vx::COL_CYAN), "");
    p.type(" ");
    EXPECT_TRUE(run([] { vx::intro(); }));
    EXPECT_EQ(trimmed(24), rows == 24 ? "24 rows: the key bar is hidden - F1 lists the keys" : "");
  }
}

TEST_F(ShellTest, TypeoutPutsRefreshesAndClicksForNonBlanks) {
  vx::ttymove(5, 10);
  const int presents = p.presents();
  vx::typeout(vx::colour(vx::COL_YELLOW), "a b  c");
  EXPECT_EQ(text(5, 10, 6), "a b  c");
  EXPECT_EQ(attrat(5, 10), vx::colour(vx::COL_YELLOW));
  EXPECT_EQ(vx::ttycol(), 16);
  // Three clicks (a, b, c), each the shortest tone of divisor 100.
  ASSERT_EQ(p.tones().size(), 3u);
  for (const auto& t : p.tones()) {
    EXPECT_EQ(t.divisor, 100u);
    EXPECT_EQ(t.ticks, 0u);
  }
  // Every character reaches the display on its own.
  EXPECT_GE(p.presents() - presents, 6);
}

TEST_F(ShellTest, TypeoutTimeGrowsWithTheTextBlanksIncluded) {
  // 182 characters x 2 ticks = 20 seconds, blanks taking as long as letters.
  vx::ttymove(1, 1);
  const long before = p.now().seconds;
  vx::typeout(vx::colour(vx::COL_CYAN), std::string(182, ' ').c_str());
  EXPECT_NEAR(p.now().seconds - before, 20, 1);
  EXPECT_TRUE(p.tones().empty());
}

TEST_F(ShellTest, TypeoutGivesWayToAWaitingKey) {
  // Two characters typed out, then a key arrives: the rest at once.
  vx::ttymove(5, 10);
  vx::typeout(vx::colour(vx::COL_YELLOW), "ab");
  const long before = p.now().seconds;
  const size_t clicks = p.tones().size();
  p.type("q");
  vx::ttymove(6, 10);
  vx::typeout(vx::colour(vx::COL_GREEN), std::string(182, 'x').c_str());
  EXPECT_EQ(text(6, 10, 71), std::string(71, 'x'));
  EXPECT_EQ(attrat(6, 80), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(p.rowtext(5).substr(9), std::string(71, 'x'));  // on the display too
  EXPECT_EQ(p.now().seconds, before);
  EXPECT_EQ(p.tones().size(), clicks);
  EXPECT_EQ(p.pendingkeys(), 1u);  // the key is left for the prompt
}

TEST_F(ShellTest, InfoLinesFitTheirWindow) {
  int n = 0;
  for (; vx::infolines[n] != nullptr; ++n) EXPECT_LE(std::strlen(vx::infolines[n]), 58u) << n;
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 7);
}

// What the display showed while the information window waited for its key.
struct Seen {
  std::array<std::string, 25> rows;
  std::array<std::array<uint8_t, 80>, 25> attrs;
} seen;

void capture(vx::ScriptedPlatform& sp) {
  for (int r = 0; r < 25; ++r) {
    seen.rows[r] = sp.rowtext(r);
    for (int c = 0; c < 80; ++c) seen.attrs[r][c] = sp.attr(r, c);
  }
  sp.setonempty(nullptr);
  sp.type("q");
}

TEST_F(ShellTest, InfoScreenDrawsWindowTakesOneKeyAndRestoresExactly) {
  pattern();
  vx::ttymove(22, 5);
  vx::ttyrefresh();
  const auto before = image();
  p.setonempty(capture);
  ASSERT_TRUE(run([] { vx::infoscreen(); }));

  // The window as shown: a double frame in light magenta over rows 7-17,
  // columns 7-68 (the display gets the PC graphic characters).
  auto shown = [](int r, int c, int n) { return seen.rows[r - 1].substr(c - 1, n); };
  const std::string h60(60, '\xcd');
  EXPECT_EQ(shown(7, 7, 62), "\xc9" + h60 + "\xbb");
  EXPECT_EQ(shown(15, 7, 62), "\xcc" + h60 + "\xb9");
  EXPECT_EQ(shown(17, 7, 62), "\xc8" + h60 + "\xbc");
  EXPECT_EQ(shown(16, 7, 62), "\xba Press any key to continue - " + std::string(31, ' ') + "\xba");
  for (int r = 7; r <= 17; ++r) {
    EXPECT_EQ(seen.attrs[r - 1][6], vx::colour(vx::COL_LMAGENTA)) << r;
    EXPECT_EQ(seen.attrs[r - 1][67], vx::colour(vx::COL_LMAGENTA)) << r;
  }
  // The text lines from (8,9): three green, one red, the rest yellow.
  for (int i = 0; vx::infolines[i] != nullptr; ++i) {
    const std::string line = vx::infolines[i];
    EXPECT_EQ(shown(8 + i, 9, static_cast<int>(line.size())), line);
    const int want = i <= 2 ? vx::COL_LGREEN : i == 3 ? vx::COL_LRED : vx::COL_YELLOW;
    EXPECT_EQ(seen.attrs[7 + i][8], vx::colour(want)) << i;
  }
  // Outside the window nothing changed on the display.
  EXPECT_EQ(shown(6, 1, 80), row(6));
  EXPECT_EQ(seen.rows[6].substr(0, 6), row(7).substr(0, 6));

  // One key closed it and was not left for anyone else; the image is back
  // cell for cell.
  EXPECT_EQ(p.pendingkeys(), 0u);
  EXPECT_EQ(image(), before);
}

int helpcalls = 0;

TEST_F(ShellTest, InfoScreenTakesAnExtendedKeyWithoutRunningHotKeys) {
  helpcalls = 0;
  vx::ttysethotkey(vx::KEY_HELP, [](int) { ++helpcalls; });
  pattern();
  const auto before = image();
  p.ext(59);  // F1 only closes the window: no help is shown from here
  ASSERT_TRUE(run([] { vx::infoscreen(); }));
  EXPECT_EQ(helpcalls, 0);
  EXPECT_EQ(p.pendingkeys(), 0u);
  EXPECT_EQ(image(), before);
}

struct LoggedOnCase {
  uint32_t from, to;
  const char* text;
};
void PrintTo(const LoggedOnCase& c, std::ostream* os) { *os << c.text; }


class LoggedOn : public ::testing::TestWithParam<LoggedOnCase> {};

constexpr uint32_t stamp(uint16_t day, long seconds) {
  return (static_cast<uint32_t>(day) << 16) | static_cast<uint32_t>(seconds / 2);
}

TEST_P(LoggedOn, MeasuresFromStartToEnd) {
  EXPECT_EQ(vx::loggedon(GetParam().from, GetParam().to), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedOn,
    ::testing::Values(
        LoggedOnCase{stamp(31781, 9 * 3600), stamp(31781, 9 * 3600 + 3725),
                     "1 hours 2 minutes 4 seconds"},  // 2-second resolution: 3725 -> 3724
        LoggedOnCase{stamp(31781, 86340), stamp(31782, 60), "0 hours 2 minutes 0 seconds"},
        LoggedOnCase{stamp(31781, 100), stamp(31781, 100), "0 hours 0 minutes 0 seconds"},
        // Longer than a 16-bit half of seconds / 2 can hold (36 hours).
        LoggedOnCase{stamp(31781, 0), stamp(31784, 3600), "73 hours 0 minutes 0 seconds"},
        // A clock set back during the run gives no negative time.
        LoggedOnCase{stamp(31782, 0), stamp(31781, 0), "0 hours 0 minutes 0 seconds"}));

}  // namespace
}  // namespace vxtest
