// ttyputc and the blanking, cursor, message and sound routines, checked in
// the image; the console open and close on the scripted platform.
#include <ostream>
#include <string>
#include <vector>

#include "console/screenimage.h"
#include "screen_fixture.h"

namespace vx {
namespace {

constexpr int kBack = 0x07;  // attribute of the '#' background
// Must differ from kBack, so that the attribute alone tells a cell the case wrote from one it left
// alone, even where the character would not.
constexpr int kPen = 0x1E;   // attribute of what the case puts

// One run of ttyputc calls on a row prefilled with '#'. Only the starting row is compared, so
// anything a case puts on a later row shows up only through endrow and endcol.
struct PutCase {
  const char* name;
  int row, col;       // cursor before
  std::string input;  // characters put with kPen
  int endrow, endcol;
  std::string expect;  // row `row` afterwards, '#' where untouched
  int pencells;        // cells of that row now in kPen
};

// Found by googletest through argument-dependent lookup; a failing case is then reported by its
// name instead of by a dump of its fields.
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.name; }

// 79 digits followed by six letters. Put from column 1, 'A' lands in column 80 and 'B' to 'F' each
// overwrite it there, because the cursor does not leave the last column; the row therefore ends in
// 'F'.
const std::string k85 =
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678ABCDEF";

// Tabs go to the next column of the form 8n+1 and write blanks on the way: from column 5 four
// blanks lead to column 9, from 72 one leads to 73, and from 73 on nothing happens. A backspace
// steps left first and then blanks that cell in the pen, so "ab\b" still counts two pen cells. In
// column 80 the cursor has not moved past 'y', so the step left erases the 'x' in column 79 and
// leaves 'y'. In "\rx\n" the 'x' falls on row 4, which is why row 3 has no pen cells.
const PutCase kPutCases[] = {
    {"CrLfIsOneLineEnd", 3, 5, "\r\n", 4, 1, std::string(80, '#'), 0},
    {"LfCrIsOneLineEnd", 3, 5, "\n\r", 4, 1, std::string(80, '#'), 0},
    {"TwoLfAreTwo", 3, 5, "\n\n", 5, 1, std::string(80, '#'), 0},
    {"TwoCrLfPairs", 3, 5, "\r\n\r\n", 5, 1, std::string(80, '#'), 0},
    {"CharBetweenBreaksPair", 3, 5, "\rx\n", 5, 1, std::string(80, '#'), 0},
    {"LfOnRow24GoesTo25", 24, 9, "\n", 25, 1, std::string(80, '#'), 0},
    {"LfOnRow25Ignored", 25, 9, "\n", 25, 9, std::string(80, '#'), 0},
    {"TabColumn1PutsEight", 4, 1, "\t", 4, 9, std::string(8, ' ') + std::string(72, '#'), 8},
    {"TabColumn5PutsFour", 4, 5, "\t", 4, 9, std::string(4, '#') + "    " + std::string(72, '#'), 4},
    {"TabColumn72PutsOne", 4, 72, "\t", 4, 73, std::string(71, '#') + " " + std::string(8, '#'), 1},
    {"TabColumn73Nothing", 4, 73, "\t", 4, 73, std::string(80, '#'), 0},
    {"TabColumn80Nothing", 4, 80, "\t", 4, 80, std::string(80, '#'), 0},
    {"BackspaceColumn1Nothing", 6, 1, "\b", 6, 1, std::string(80, '#'), 0},
    {"BackspaceErasesBefore", 6, 1, "ab\b", 6, 2, "a " + std::string(78, '#'), 2},
    {"BackspaceInColumn80", 6, 79, "xy\b", 6, 79, std::string(78, '#') + " y", 2},
    {"EightyFiveCharsFillRow", 7, 1, k85, 7, 80, k85.substr(0, 79) + "F", 80},
    {"LineDrawingStoredAsIs", 8, 3, "\x82\x88\x99", 8, 6, rowwith(3, "\x82\x88\x99"), 3},
    {"OtherControlStored", 8, 3, std::string("\x01\x07", 2), 8, 5, rowwith(3, "\x01\x07"), 2},
};

class PutTest : public ConsoleTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutTest, ImageAndCursor) {
  const PutCase& tc = GetParam();
  open();
  fillrow(tc.row, kBack);
  // Has to follow fillrow, which moves the cursor itself while writing the background.
  ttymove(tc.row, tc.col);
  for (unsigned char ch : tc.input) ttyputc(kPen, ch);
  EXPECT_EQ(ttyrow(), tc.endrow);
  EXPECT_EQ(ttycol(), tc.endcol);
  EXPECT_EQ(imagerow(tc.row), tc.expect);
  int pen = 0;
  // Each comparison adds 0 or 1, giving the number of cells in the row that carry the pen
  // attribute.
  for (int c = 1; c <= 80; ++c) pen += attrat(tc.row, c) == kPen;
  EXPECT_EQ(pen, tc.pencells);
}

INSTANTIATE_TEST_SUITE_P(Cases, PutTest, ::testing::ValuesIn(kPutCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ScreenTest = ConsoleTest;

TEST_F(ScreenTest, MoveOutOfRangeIsIgnored) {
  open();
  ttymove(10, 20);
  // Valid rows are 1 to 25 and columns 1 to 80. The first four pairs each break one limit by one;
  // the last breaks both lower limits.
  const int bad[][2] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-3, -3}};
  for (const auto& p : bad) {
    ttymove(p[0], p[1]);
    EXPECT_EQ(ttyrow(), 10);
    EXPECT_EQ(ttycol(), 20);
  }
  ttymove(25, 80);
  EXPECT_EQ(ttyrow(), 25);
  EXPECT_EQ(ttycol(), 80);
  ttyline(3);
  EXPECT_EQ(ttyrow(), 3);
  EXPECT_EQ(ttycol(), 1);
}

TEST_F(ScreenTest, PutsAndPrintf) {
  open();
  ttymove(2, 1);
  // After "ab" the cursor is in column 3, so the tab writes six blanks and 'c' lands in column 9.
  ttyputs(kPen, "ab\tc");
  EXPECT_EQ(imagerow(2).substr(0, 10), "ab      c ");
  ttymove(3, 1);
  // The argument "%s" must come out literally, which shows that the formatted text is not taken as
  // a format again. The result is 11 characters long, leaving the cursor in column 12.
  ttyprintf(kPen, "%d-%s|%5.1f", 42, "%s", 3.14159);
  EXPECT_EQ(imagerow(3).substr(0, 15), "42-%s|  3.1    ");
  EXPECT_EQ(ttycol(), 12);
  // A plain (signed) char above 0x7F is the same byte.
  ttyputc(kPen, '\x88');
  EXPECT_EQ(ttycell(3, 12), (kPen << 8) | 0x88);
}

TEST_F(ScreenTest, BlankPutsBlanksAndKeepsCursor) {
  open();
  fillrow(5, kBack);
  ttymove(5, 77);
  ttyblank(kPen, 6);  // runs into column 80, which absorbs the rest
  EXPECT_EQ(imagerow(5), rowwith(77, "    "));
  EXPECT_EQ(attrat(5, 80), kPen);
  EXPECT_EQ(attrat(5, 76), kBack);
  EXPECT_EQ(ttyrow(), 5);
  EXPECT_EQ(ttycol(), 77);
}

TEST_F(ScreenTest, MessagesWriteAndBlankTheirRow) {
  open();
  fillrow(22, kBack);
  fillrow(23, kBack);
  fillrow(24, kBack);
  ttymove(1, 1);
  ttymsg22(kPen, "twenty-two");
  EXPECT_EQ(imagerow(22), "twenty-two" + std::string(70, ' '));
  EXPECT_EQ(attrat(22, 80), kPen);
  EXPECT_EQ(ttyrow(), 22);
  EXPECT_EQ(ttycol(), 11);
  // An empty text still blanks the whole row, and the cursor stays at its start.
  ttymsg23(kPen, "");
  EXPECT_EQ(imagerow(23), std::string(80, ' '));
  EXPECT_EQ(ttyrow(), 23);
  EXPECT_EQ(ttycol(), 1);
  // A text that reaches column 80 loses its last character to the blanking
  // of the rest of the row, which starts at the cursor (stuck in column 80).
  ttymsg24(kPen, std::string(90, 'm').c_str());
  EXPECT_EQ(imagerow(24), std::string(79, 'm') + " ");
}

TEST_F(ScreenTest, BlankingRoutines) {
  open();
  // With '#' everywhere, a routine that blanks too much is caught as well as one that blanks too
  // little. The steps below share this screen, so their order matters.
  for (int r = 1; r <= 25; ++r) fillrow(r, kBack);

  ttymove(4, 70);
  ttyclreol(kPen);
  EXPECT_EQ(imagerow(4), std::string(69, '#') + std::string(11, ' '));
  EXPECT_EQ(ttycol(), 70);

  ttyclrrow(kPen, 6, -5);  // a column below 1 counts as 1
  EXPECT_EQ(imagerow(6), std::string(80, ' '));
  ttyclrrow(kPen, 26, 1);  // outside: nothing
  ttyclrrow(kPen, 7, 81);
  EXPECT_EQ(imagerow(7), std::string(80, '#'));

  ttymove(20, 41);
  // Blanks from the cursor to the end of its row and then the rows down to 23; row 24 is kept.
  ttyclrbelow(kPen);
  EXPECT_EQ(imagerow(20), std::string(40, '#') + std::string(40, ' '));
  EXPECT_EQ(imagerow(21), std::string(80, ' '));
  EXPECT_EQ(imagerow(23), std::string(80, ' '));
  EXPECT_EQ(imagerow(24), std::string(80, '#'));

  ttyclrmsg(kPen);
  EXPECT_EQ(imagerow(19), std::string(80, '#'));
  ttyclear(kPen);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(imagerow(r), std::string(80, ' ')) << r;
  // Still '#' after ttyclrbelow, ttyclrmsg and ttyclear, so none of the three reached rows 24 and
  // 25.
  EXPECT_EQ(imagerow(24), std::string(80, '#'));
  EXPECT_EQ(imagerow(25), std::string(80, '#'));
  EXPECT_EQ(attrat(12, 40), kPen);
  EXPECT_EQ(ttyrow(), 1);
  EXPECT_EQ(ttycol(), 1);
}

TEST_F(ScreenTest, BellAlertAndError) {
  open();
  ttysetoptions(true, false, false, false);
  ttybell();
  ttyalert();
  fillrow(24, kBack);
  ttymove(3, 3);
  // Sounds the same divisor as ttybell, then blanks row 24 and leaves the cursor at its start.
  ttyerror();
  ASSERT_EQ(sp.tones().size(), 3u);
  EXPECT_EQ(sp.tones()[0].divisor, 18000u);
  EXPECT_EQ(sp.tones()[0].ticks, 3u);
  EXPECT_EQ(sp.tones()[1].divisor, 8000u);
  EXPECT_EQ(sp.tones()[1].ticks, 2u);
  EXPECT_EQ(sp.tones()[2].divisor, 18000u);
  EXPECT_EQ(imagerow(24), std::string(80, ' '));
  EXPECT_EQ(attrat(24, 1), colour(COL_CYAN));
  EXPECT_EQ(ttyrow(), 24);
  EXPECT_EQ(ttycol(), 1);

  // The first option switches sound: with it off the count must stay at the three tones recorded
  // above.
  ttysetoptions(false, false, false, false);
  ttybell();
  ttyalert();
  ttyerror();
  EXPECT_EQ(sp.tones().size(), 3u);
}

TEST_F(ScreenTest, OpenBlanksRowsAndTakesTheConsole) {
  sp.setenv("BIOS", "");
  ttyopen(0x1F);
  EXPECT_TRUE(sp.consoleisopen());
  EXPECT_FALSE(sp.breakcheck());
  EXPECT_TRUE(ttybiosmode());  // present, even empty
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(imagerow(r), std::string(80, ' ')) << r;
  EXPECT_EQ(attrat(24, 80), 0x1F);
  EXPECT_EQ(ttycell(25, 1), 0);
  EXPECT_EQ(ttyrow(), 24);
  EXPECT_EQ(ttycol(), 1);
  EXPECT_TRUE(sp.puts().empty());  // nothing reaches the display before a refresh
  ttyrefresh();
  EXPECT_EQ(sp.puts().size(), 24u * 80u);  // row 25 is still all zero cells
  ttyclose();
  EXPECT_FALSE(sp.consoleisopen());
  EXPECT_TRUE(sp.breakcheck());
}

TEST_F(ScreenTest, OpenWithoutBiosVariableUsesDirectMode) {
  ttyopen(colour(COL_CYAN));
  EXPECT_FALSE(ttybiosmode());
}

TEST_F(ScreenTest, OpenRefusesInputNotFromConsole) {
  sp.setconsole(false);
  try {
    ttyopen(colour(COL_CYAN));
    // Reached only if ttyopen comes back. The scripted platform turns the program's exit into a
    // ScriptEnd exception, which is how the test survives it and can check the status.
    FAIL() << "ttyopen returned";
  } catch (const ScriptEnd& e) {
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(sp.out(), "input not from console\n");
  EXPECT_FALSE(sp.consoleisopen());
  EXPECT_TRUE(sp.puts().empty());
}

// A display the platform cannot take (a terminal too small, say).
class SmallTerminal : public ScriptedPlatform {
 public:
  // The text returned here is the reason for refusal; ttyopen prints it with a newline and exits
  // with status 1.
  std::string consoleopen() override { return "terminal must be at least 80x25"; }
};

TEST(ScreenOpen, PlatformRefusalIsFatal) {
  SmallTerminal sp;
  setplatform(&sp);
  try {
    ttyopen(colour(COL_CYAN));
    FAIL() << "ttyopen returned";
  } catch (const ScriptEnd& e) {
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(sp.out(), "terminal must be at least 80x25\n");
  EXPECT_TRUE(sp.puts().empty());
}

TEST(ScreenUnopened, DrawingBeforeOpenIsHarmless) {
  // Needed first because other tests in the same process may have opened the console.
  vxtest::resetmodules();  // the console as a fresh process has it: never opened
  ScriptedPlatform sp;
  setplatform(&sp);
  ttyputs(0x07, "text");
  ttyclear(0x07);
  ttyhilite(0x70, 0x07, 1, 1, 5);
  ttyrefresh();
  // Had the calls drawn anything, the clear and the highlight would have left a blank in 0x70
  // here, cell 0x7020, instead of zero.
  EXPECT_EQ(ttycell(1, 1), 0);
  EXPECT_TRUE(sp.puts().empty());
}

}  // namespace
}  // namespace vx
