// runmenu and menumove on a one-column menu of seven items and a
// two-column menu of twelve; the title line; frames.
#include <string>
#include <vector>

#include "console/labels.h"
#include "console/lineedit.h"
#include "console/frames.h"
#include "console/menus.h"
#include "console/toolkitfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

// Feeds scripted keys to runmenu and checks which handlers ran, how often the page was drawn and
// what the screen shows; menumove, ttytitle and drawbox are called directly. Through runcases a
// key script goes in, handler records each item index in calls, drawmain counts in draws, and both
// are compared once Esc has ended the menu. Those two are shared by the menu tests, so they are
// reset before they are checked. An item string holds two digits of row, two of column, then the
// text: "07143.  Codes" puts "3.  Codes" at row 7, column 14. A null pointer ends the list.
const char* seven[] = {"05141.  Company Menu", "06142.  Reports Menu",  "07143.  Codes",
                       "08144.  Saved screens", "09145.  Miscellaneous", "10146.  Date",
                       "11147.  Exit",          nullptr};
// Parallel to seven by index: with "3.  Codes" highlighted, index 2, helptopic is "m_3".
const char* sevenhelp[] = {"m_1", "m_2", "m_3", "m_4", "m_5", "m_6", "m_7"};

// Two columns of six: items 1-6 at column 5, items 7-12 at column 45.
const char* twelve[] = {"0505one",   "0605two",    "0705three",  "0805four",
                        "0905five",  "1005six",    "0545seven",  "0645eight",
                        "0745nine",  "0845ten",    "0945eleven", "1045twelve",
                        nullptr};
const char* twelvehelp[] = {"t_1", "t_2", "t_3", "t_4",  "t_5",  "t_6",
                            "t_7", "t_8", "t_9", "t_10", "t_11", "t_12"};

// What the handlers and the drawing routine saw.
std::vector<int> calls;
// Runs one ahead of calls.size() when a menu ends: one draw on entry and one after each handler.
int draws = 0;

void drawmain() {
  ++draws;
  ttytitle(colour(COL_CYAN), "MAIN MENU");
}
// A handler that paints over the whole screen, as a real page would.
void handler(int item) {
  // The item arrives counted from 0, so typing 3 records 2.
  calls.push_back(item);
  // Wiping the screen here makes the redraw matter: title and items can only be seen afterwards if
  // runmenu paints them again.
  ttyclear(colour(COL_CYAN));
  ttymove(5, 1);
  ttyputs(colour(COL_WHITE), "a page of its own");
}
// All slots share one function, so calls tells items apart by the argument passed, not by the slot
// it was called through.
const MenuHandler sevenhandlers[] = {handler, handler, handler, handler, handler, handler, handler};
const MenuHandler twelvehandlers[] = {handler, handler, handler, handler, handler, handler,
                                      handler, handler, handler, handler, handler, handler};

using MenuTest = ToolkitTest;

// One key script and the zero-based items it should run, in order.
struct MenuCase {
  const char* name;
  std::vector<Key> script;  // ESC is added at the end
  std::vector<int> calls;
};

void runcases(ScriptedPlatform& p, const char* const* items,
              const MenuHandler* handlers, const char* const* help,
              const std::vector<MenuCase>& cases) {
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    draws = 0;
    // A nonzero scan code marks a key sent as an extended key, such as an arrow; otherwise the
    // entry's text is typed, and may hold several characters.
    for (const Key& k : c.script) {
      if (k.scan != 0)
        p.ext(static_cast<uint8_t>(k.scan));
      else
        p.type(k.text);
    }
    // Esc is what makes runmenu return. Without it the menu would ask for more keys than the
    // script has, and ScriptEnd would be thrown.
    p.type("\x1b");
    ttymove(2, 1);
    bool returned = false;
    // ScriptEnd is caught so that one stuck case is reported through returned and the remaining
    // cases still run.
    try {
      runmenu(colour(COL_CYAN), drawmain, items, handlers, help);
      returned = true;
    } catch (const ScriptEnd&) {
    }
    EXPECT_TRUE(returned);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(draws, static_cast<int>(c.calls.size()) + 1);
    EXPECT_EQ(ttyabort, 1);
    // Nothing may be left over: a menu that returned before reading Esc would leave keys for the
    // next case.
    EXPECT_EQ(p.pendingkeys(), 0u);
  }
}

// The highlight starts on item 0, and a number or Enter moves it to the item that runs. In "same
// item kept after a handler", 7 runs item 6, the bare Enter runs 6 again, and Down wraps to 0
// before the last Enter. PgDn and PgUp step by one item, like Down and Up.
TEST_F(MenuTest, SevenItemsInOneColumn) {
  runcases(p, seven, sevenhandlers, sevenhelp,
           {
               {"esc at once", {}, {}},
               {"number", {"3\r"}, {2}},
               {"first and last numbers", {"1\r", "7\r"}, {0, 6}},
               {"enter runs the highlighted item", {"\r"}, {0}},
               {"down down enter", {kDown, kDown, "\r"}, {2}},
               {"pgdn", {kPgDn, "\r"}, {1}},
               {"up wraps to the last", {kUp, "\r"}, {6}},
               {"pgup wraps to the last", {kPgUp, "\r"}, {6}},
               {"down from the last wraps", {kDown, kDown, kDown, kDown, kDown, kDown, kDown, "\r"}, {0}},
               {"left and right do not move", {kRight, kLeft, "\r"}, {0}},
               {"home", {kDown, kDown, kHome, "\r"}, {0}},
               {"same item kept after a handler", {"7\r", "\r", kDown, "\r"}, {6, 6, 0}},
               {"number ended by a navigation key", {"4", kDown}, {3}},
               {"refused numbers ask again", {"8\r", "0\r", "5\r"}, {4}},
           });
}

// Up and Down wrap inside a column, not through the whole list: from item 11 Down goes to 6, the
// top of the right column. Left and Right keep the row, so two Downs and a Right go 0, 1, 2, then
// 8, both on row 7.
TEST_F(MenuTest, TwelveItemsInTwoColumns) {
  runcases(p, twelve, twelvehandlers, twelvehelp,
           {
               {"number 12", {"12\r"}, {11}},
               {"right goes across", {kRight, "\r"}, {6}},
               {"right twice comes back", {kRight, kRight, "\r"}, {0}},
               {"left goes across too", {kLeft, "\r"}, {6}},
               {"up wraps in the left column", {kUp, "\r"}, {5}},
               {"down wraps in the left column", {"6\r", kDown, "\r"}, {5, 0}},
               {"up wraps in the right column", {kRight, kUp, "\r"}, {11}},
               {"down in the right column", {kRight, kDown, kDown, "\r"}, {8}},
               {"down wraps in the right column", {"12\r", kDown, "\r"}, {11, 6}},
               {"across from a lower row", {kDown, kDown, kRight, "\r"}, {8}},
               {"home from the right column", {"10\r", kHome, "\r"}, {9, 0}},
           });
}

TEST(MenuMove, ItemAloneOnItsRowOrColumn) {
  // Items 0 and 1 share column 10; 2 is alone in column 40 and on row 9.
  const char* items[] = {"0510a", "0610b", "0940c", nullptr};
  // With no other item in the wanted direction the index stays put. Item 1 going down wraps to 0,
  // the other item in column 10, and skips item 2 in column 40. Command h goes to item 0 from
  // anywhere in the list, while e and x leave the index alone.
  struct {
    char cmd;
    int from, to;
  } cases[] = {{'l', 2, 2}, {'r', 0, 0}, {'u', 2, 2}, {'d', 2, 2}, {'d', 1, 0},
               {'u', 0, 1}, {'h', 2, 0}, {'e', 1, 1}, {'x', 2, 2}};
  for (const auto& c : cases) {
    // menumove takes the direction from the global incmd, not from an argument, so it has to be
    // set before each call.
    incmd = c.cmd;
    EXPECT_EQ(menumove(3, c.from, items), c.to) << c.cmd << " from " << c.from;
  }
}

// F1 handler: notes the help topic and the screen as the prompt shows it.
struct Seen {
  std::string topic, title, item, option;
  int itemattr = 0, otherattr = 0;
};
// At file scope because the hot key handler receives only an int and has no other way to hand back
// its findings.
Seen seen;
void lookatmenu(int) {
  seen.topic = helptopic;
  seen.title = ToolkitTest::trimmed(1);
  // Row 7, column 14 is where item 3 is drawn; row 6 below is its neighbour, read to prove that
  // only one item is reversed.
  seen.item = ToolkitTest::text(7, 14, 8);
  seen.itemattr = ToolkitTest::attrat(7, 14);
  seen.otherattr = ToolkitTest::attrat(6, 14);
  seen.option = ToolkitTest::text(3, 1, 8);
}

TEST_F(MenuTest, MenuIsDrawnAgainWithTheSameItemHighlighted) {
  ASSERT_TRUE(ttysethotkey(KEY_HELP, lookatmenu));
  calls.clear();
  // 3 runs the handler, which wipes the screen; F1 then takes the snapshot while the redrawn menu
  // waits, and Esc leaves.
  keys({"3\r", kF1, "\x1b"});
  ttymove(2, 1);
  ASSERT_TRUE(run([] { runmenu(colour(COL_CYAN), drawmain, seven, sevenhandlers, sevenhelp); }));
  EXPECT_EQ(calls, std::vector<int>{2});
  EXPECT_EQ(seen.topic, "m_3");
  EXPECT_EQ(seen.title.substr(0, 9), "MAIN MENU");
  EXPECT_EQ(seen.item, "3.  Code");
  EXPECT_EQ(seen.itemattr, colourreverse());
  EXPECT_EQ(seen.otherattr, colour(COL_LCYAN));
  EXPECT_EQ(seen.option, "option: ");
  // After leaving, no item is left highlighted.
  EXPECT_EQ(attrat(7, 14), colour(COL_LCYAN));
}

TEST_F(MenuTest, HelpFollowsTheHighlight) {
  ASSERT_TRUE(ttysethotkey(KEY_HELP, lookatmenu));
  keys({kDown, kF1, "\x1b"});
  ASSERT_TRUE(run([] { runmenu(colour(COL_CYAN), drawmain, seven, sevenhandlers, sevenhelp); }));
  EXPECT_EQ(seen.topic, "m_2");
}

TEST_F(MenuTest, OutOfRangeNumberIsRefusedOnRow24) {
  // No Esc follows, so the script ends while the menu asks again and run gives false. The cursor
  // is then at column 9, just after the eight characters of "option: ".
  keys({"8\r"});
  EXPECT_FALSE(run([] { runmenu(colour(COL_CYAN), drawmain, seven, sevenhandlers, sevenhelp); }));
  EXPECT_EQ(trimmed(24), "8? enter 1 to 7");
  EXPECT_EQ(ttyrow(), 3);
  EXPECT_EQ(ttycol(), 9);
}

TEST_F(MenuTest, TitleLine) {
  struct {
    const char* title;
    const char* product;
    std::string line;
  } cases[] = {
      {"MAIN MENU", "VELDRIX",
       "MAIN MENU" + std::string(27, ' ') + "VELDRIX" + std::string(21, ' ') + "MONDAY 05 JAN 87"},
      {"", "VELDRIX", std::string(36, ' ') + "VELDRIX" + std::string(21, ' ') + "MONDAY 05 JAN 87"},
      {nullptr, "VELDRIX", std::string(36, ' ') + "VELDRIX" + std::string(21, ' ') + "MONDAY 05 JAN 87"},
      {"CODES MENU", "ABC",
       "CODES MENU" + std::string(28, ' ') + "ABC" + std::string(23, ' ') + "MONDAY 05 JAN 87"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    // Filling the screen with X first exposes cells that ttytitle fails to clear, and shows that
    // row 24 is left alone.
    for (int r = 1; r <= 24; ++r) {
      ttymove(r, 1);
      ttyputs(colour(COL_WHITE), std::string(80, 'X').c_str());
    }
    producttitle = c.product;
    ttytitle(colour(COL_CYAN), c.title);
    EXPECT_EQ(row(1), c.line);
    // Centring on 80 columns: "VELDRIX" has 7 characters, (81 - 7) / 2 = 37, which matches the 36
    // columns before it in the expected line.
    int productcol = (81 - static_cast<int>(std::string(c.product).size())) / 2;
    EXPECT_EQ(attrat(1, productcol), colour(COL_YELLOW));
    EXPECT_EQ(attrat(1, 80), colour(COL_LCYAN));
    if (c.title != nullptr && c.title[0] != '\0') {
      EXPECT_EQ(attrat(1, 1), colour(COL_LCYAN));
    }
    for (int r = 2; r <= 23; ++r) EXPECT_EQ(trimmed(r), "") << r;
    EXPECT_EQ(attrat(2, 1), colour(COL_CYAN));
    EXPECT_EQ(text(24, 1, 3), "XXX");  // the message line is not the title's
  }
  // producttitle is a global, so the usual name is put back for whatever runs next.
  producttitle = "VELDRIX";
}

TEST_F(MenuTest, TitleLineFollowsTheChangedDate) {
  setday(datemake(88, 1, 23));
  ttytitle(colour(COL_CYAN), "MAIN MENU");
  // The date is set flush right: 18 characters end at column 80, leaving two blanks at 61 and 62.
  EXPECT_EQ(text(1, 61, 20), "  SATURDAY 23 JAN 88");
}

TEST_F(MenuTest, Frames) {
  struct {
    int dbl;
    int tl, tr, bl, br, h, v;
  } kinds[] = {{0, 0x83, 0x82, 0x84, 0x85, 0x88, 0x8C}, {1, 0x8E, 0x8D, 0x8F, 0x90, 0x93, 0x97}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.dbl);
    for (int r = 4; r <= 10; ++r) {
      ttymove(r, 1);
      ttyputs(colour(COL_CYAN), std::string(80, 'X').c_str());
    }
    // Height and width are distances between the lines, not counts of cells: the corners are on
    // rows 5 and 8 and columns 10 and 16, with five cells between them. The strings read from
    // column 9 include one X on each side, to catch drawing outside the frame.
    drawbox(colour(COL_LGREEN), 5, 10, 3, 6, k.dbl);
    std::string top = std::string(1, char(k.tl)) + std::string(5, char(k.h)) + char(k.tr);
    std::string bottom = std::string(1, char(k.bl)) + std::string(5, char(k.h)) + char(k.br);
    std::string side = std::string(1, char(k.v)) + "XXXXX" + char(k.v);
    EXPECT_EQ(text(5, 9, 9), "X" + top + "X");
    EXPECT_EQ(text(6, 9, 9), "X" + side + "X");
    EXPECT_EQ(text(7, 9, 9), "X" + side + "X");
    EXPECT_EQ(text(8, 9, 9), "X" + bottom + "X");
    EXPECT_EQ(text(4, 9, 9), std::string(9, 'X'));
    EXPECT_EQ(text(9, 9, 9), std::string(9, 'X'));
    EXPECT_EQ(attrat(5, 10), colour(COL_LGREEN));
    EXPECT_EQ(attrat(6, 16), colour(COL_LGREEN));
    // The inside keeps both its characters and its colour; only the border is painted.
    EXPECT_EQ(attrat(6, 11), colour(COL_CYAN));
  }
}

TEST_F(MenuTest, FrameOfHeightOneIsTwoAdjacentLines) {
  ttyclear(colour(COL_CYAN));
  drawbox(colour(COL_CYAN), 5, 1, 1, 3, 0);
  EXPECT_EQ(text(5, 1, 4), "\x83\x88\x88\x82");
  EXPECT_EQ(text(6, 1, 4), "\x84\x88\x88\x85");
  EXPECT_EQ(trimmed(7), "");
}

TEST_F(MenuTest, FrameOffTheScreenIsClipped) {
  ttyclear(colour(COL_CYAN));
  // The right edge would be column 85 and the bottom row 27. The top line stops at column 80, the
  // left side still shows on row 25, and a blank row 23 shows that nothing scrolled up.
  drawbox(colour(COL_CYAN), 24, 75, 3, 10, 0);
  EXPECT_EQ(text(24, 75, 6), "\x83\x88\x88\x88\x88\x88");
  EXPECT_EQ(ttycell(25, 75) & 0xFF, 0x8C);
  EXPECT_EQ(trimmed(23), "");
}

}  // namespace
