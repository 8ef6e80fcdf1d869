// Key reads and their translation into the system's key codes, and the
// status-line clock each read redraws.
#include <ostream>
#include <string>

#include "screen_fixture.h"

namespace vx {
namespace {

struct KeyCase {
  const char* name;
  uint8_t ch, scan;  // as the keyboard gives it
  int code;          // what ttykey returns
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase kKeyCases[] = {
    {"F1", 0, 59, KEY_HELP},
    {"F2", 0, 60, KEY_SAVE},
    {"F3", 0, 61, KEY_DIAL1},
    {"F4", 0, 62, KEY_DIAL2},
    {"F9", 0, 67, KEY_INCALL},
    {"F7", 0, 65, KEY_SEARCH},
    {"F10", 0, 68, KEY_INFO},
    {"Tab", 9, 15, KEY_ESC},
    {"Esc", 27, 1, KEY_ESC},
    {"Backspace", 8, 14, KEY_BS},
    {"Enter", 13, 28, KEY_ENTER},
    {"CtrlJ", 10, 36, KEY_ENTER},
    {"Home", 0, 71, KEY_HOME},
    {"Left", 0, 75, KEY_LEFT},
    {"Right", 0, 77, KEY_RIGHT},
    {"CtrlLeft", 0, 115, KEY_CLEFT},
    {"CtrlRight", 0, 116, KEY_CRIGHT},
    {"Up", 0, 72, KEY_UP},
    {"Down", 0, 80, KEY_DOWN},
    {"Del", 0, 83, KEY_DEL},
    {"CtrlEnd", 0, 117, KEY_CEND},
    {"PgDn", 0, 81, KEY_PGDN},
    {"PgUp", 0, 73, KEY_PGUP},
    {"CtrlZ", 26, 44, KEY_REDRAW},
    {"Letter", 'a', 30, 'a'},
    {"Space", ' ', 57, ' '},
    {"Digit", '7', 8, '7'},
    // A character key whose code is a listed scan code is still a character.
    {"CharacterH", 'H', 35, 'H'},  // 72 is Up's scan code
    {"CharacterG", 'G', 34, 'G'},  // 71 is Home's
    {"HighCharacter", 0xB3, 0, 0xB3},
};

class KeyTest : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, Translates) {
  const KeyCase& tc = GetParam();
  open();
  sp.key(tc.ch, tc.scan);
  EXPECT_EQ(ttykey(), tc.code);
  EXPECT_EQ(sp.pendingkeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

using KeyReadTest = ConsoleTest;

TEST_F(KeyReadTest, UnlistedExtendedKeysAreDropped) {
  open();
  sp.ext(45);   // Alt-X
  sp.ext(79);   // End is not in the table
  sp.ext(63);   // F5
  sp.ext(132);  // Ctrl-PgUp
  sp.type("z");
  EXPECT_EQ(ttykey(), 'z');
  int code = 12345;
  EXPECT_FALSE(ttytranslate(79, true, code));
  EXPECT_EQ(code, 12345);
  EXPECT_TRUE(ttytranslate(79, false, code));  // 'O' as a character
  EXPECT_EQ(code, 79);
}

TEST_F(KeyReadTest, RawKeyReportsKindAndTurnsCrIntoLf) {
  open();
  sp.ext(72);
  sp.key(13, 28);
  sp.key(9, 15);
  EXPECT_EQ(ttyrawkey(), 72);
  EXPECT_TRUE(ttyrawext());
  EXPECT_EQ(ttyrawkey(), 10);
  EXPECT_FALSE(ttyrawext());
  EXPECT_EQ(ttyrawkey(), 9);  // no translation at this level
}

TEST_F(KeyReadTest, BiosKeyIsUntranslatedAndDrawsNoClock) {
  open();
  sp.key(13, 28);
  sp.ext(59);
  sp.key(9, 15);
  int key = 0;
  EXPECT_EQ(ttybioskey(key), 1);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(ttybioskey(key), 0);
  EXPECT_EQ(key, 59);
  EXPECT_EQ(ttybioskey(key), 1);
  EXPECT_EQ(key, 9);
  EXPECT_EQ(ttycell(25, 74), 0);  // no clock
}

// An idle routine of delay 0 runs at each wait that finds no key waiting,
// at both reads from the keyboard, and not after it is taken away.
int idleruns = 0;

TEST_F(KeyReadTest, IdleRoutineRunsAtEachWaitForAKey) {
  open();
  sp.pause(0.5);
  sp.type("a");
  sp.pause(0.5);
  sp.type("b");
  sp.pause(0.5);
  sp.key(13, 28);
  idleruns = 0;
  ASSERT_TRUE(ttysetidle([] { idleruns++; }, 0));
  EXPECT_EQ(ttyrawkey(), 'a');
  EXPECT_EQ(idleruns, 1);
  int key = 0;
  EXPECT_EQ(ttybioskey(key), 1);
  EXPECT_EQ(key, 'b');
  EXPECT_EQ(idleruns, 2);
  ttyidlereset();
  EXPECT_EQ(ttyrawkey(), 10);
  EXPECT_EQ(idleruns, 2);
}

struct ClockCase {
  const char* name;
  long seconds;
  const char* shown;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

const ClockCase kClockCases[] = {
    {"Morning", 9 * 3600 + 30 * 60, "09:30am"},
    {"Afternoon", 14 * 3600 + 7 * 60 + 59, "02:07pm"},
    {"Noon", 12 * 3600, "12:00pm"},
    {"LastMinute", 23 * 3600 + 59 * 60 + 58, "11:59pm"},
};

class ClockTest : public ConsoleTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, DrawnAtEachKeyRead) {
  const ClockCase& tc = GetParam();
  open();
  sp.setclock(1987, 6, 15, tc.seconds);
  ttymove(7, 12);
  sp.type("q");
  ttyrawkey();
  EXPECT_EQ(imagerow(25).substr(73), tc.shown);
  for (int c = 74; c <= 80; ++c) EXPECT_EQ(attrat(25, c), colourreverse()) << c;
  EXPECT_EQ(ttycell(25, 73), 0);  // nothing left of column 74
  EXPECT_EQ(ttyrow(), 7);         // cursor put back
  EXPECT_EQ(ttycol(), 12);
  // Drawn into the image only: it shows with the next refresh.
  EXPECT_EQ(sp.cell(24, 73), 0);
  ttyrefresh();
  EXPECT_EQ(sp.rowtext(24).substr(73), tc.shown);
}

INSTANTIATE_TEST_SUITE_P(Times, ClockTest, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyReadTest, ClockShowsTheTimeOfTheLastKeyRead) {
  open();
  sp.setclock(1987, 6, 15, 10 * 3600);
  sp.type("ab");
  ttyrawkey();
  EXPECT_EQ(imagerow(25).substr(73), "10:00am");
  sp.advance(61);
  EXPECT_EQ(imagerow(25).substr(73), "10:00am");
  ttyrawkey();
  EXPECT_EQ(imagerow(25).substr(73), "10:01am");
}

}  // namespace
}  // namespace vx
