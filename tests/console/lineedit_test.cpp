// The line editor on the scripted platform: endings and their results,
// complaints, field widths and room, and hot keys in the middle of a field.
#include <string>
#include <vector>

#include "console/lineedit.h"
#include "console/toolkitfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

using LineEditTest = ToolkitTest;

// One edit from first key to ending. A null cmds refuses an empty Enter, an empty string accepts
// it, and letters in it name the navigation endings allowed. The fields from result on are what
// the editor must return or leave in its globals, except bells, which counts the complaints rung
// on the way.
struct EndCase {
  const char* name;
  const char* cmds;
  const char* choices;
  std::vector<Key> script;
  int result;
  std::string inbuf;
  char incmd;
  int inchoice;
  int abort;
  int bells;
};

TEST_F(LineEditTest, EndingsAndResults) {
  const char* busy = "Busy Noans Incoming Ok";
  const EndCase cases[] = {
      {"enter", nullptr, nullptr, {"abc\r"}, 1, "abc", 'e', 0, 0, 0},
      {"blanks only", nullptr, nullptr, {"   \r"}, 1, "", 'e', 0, 0, 0},
      {"trailing blanks dropped", nullptr, nullptr, {"a b  \r"}, 1, "a b", 'e', 0, 0, 0},
      {"empty with cmds", "", nullptr, {"\r"}, 0, "", 'e', 0, 0, 0},
      {"empty with hudlr", "hudlr", nullptr, {"\r"}, 0, "", 'e', 0, 0, 0},
      {"ctrl-j is enter", nullptr, nullptr, {"x\n"}, 1, "x", 'e', 0, 0, 0},
      {"esc at start", nullptr, nullptr, {"\x1b"}, 0, "", 's', 0, 1, 0},
      {"tab at start with cmds", "hudlr", nullptr, {"\t"}, 0, "", 's', 0, 1, 0},
      {"esc after erasing all", nullptr, nullptr, {"ab\b\b\x1b"}, 0, "", 's', 0, 1, 0},
      {"left erases then leaves", "hudlr", nullptr, {"ab", kLeft, kLeft, kLeft}, 0, "", 'l', 0, 0, 0},
      {"left not allowed rings", "hud", nullptr, {"ab", kLeft, kLeft, kLeft, "\r"}, 0, "", 'e', 0, 0, 1},
      {"down delivers text", "hudlr", nullptr, {"x", kDown}, 1, "x", 'd', 0, 0, 0},
      {"pgdn", "d", nullptr, {"x", kPgDn}, 1, "x", 'd', 0, 0, 0},
      {"up", "hudlr", nullptr, {"xy", kUp}, 1, "xy", 'u', 0, 0, 0},
      {"pgup", "u", nullptr, {kPgUp}, 0, "", 'u', 0, 0, 0},
      {"home", "h", nullptr, {"x", kHome}, 1, "x", 'h', 0, 0, 0},
      {"right", "r", nullptr, {"x", kRight}, 1, "x", 'r', 0, 0, 0},
      {"down without cmds rings", nullptr, nullptr, {kDown, "x\r"}, 1, "x", 'e', 0, 0, 1},
      {"right not in cmds rings", "l", nullptr, {"x", kRight, "\r"}, 1, "x", 'e', 0, 0, 1},
      {"backspace at start is silent", nullptr, nullptr, {"\bab\bc\r"}, 1, "ac", 'e', 0, 0, 0},
      {"control characters ignored", nullptr, nullptr, {"a\x01\x02" "b\r"}, 1, "ab", 'e', 0, 0, 0},
      {"del ignored", nullptr, nullptr, {"Unit", kDel, "B\r"}, 1, "UnitB", 'e', 0, 0, 0},
      {"ctrl-arrows and ctrl-end ignored", nullptr, nullptr, {"a", kCLeft, "b", kCRight, kCEnd, "c\r"}, 1, "abc", 'e', 0, 0, 0},
      {"ignored keys alone leave the field empty", "", nullptr, {kDel, kCEnd, "\r"}, 0, "", 'e', 0, 0, 0},
      {"ignored keys in a full field are silent", nullptr, nullptr, {"abcdefghijklmnopqrs", kDel, kCLeft, "\r"}, 1, "abcdefghijklmnopqrs", 'e', 0, 0, 0},
      {"choice b", nullptr, busy, {"b\r"}, 1, "b", 'e', 1, 0, 0},
      {"choice O upper", nullptr, busy, {"O\r"}, 1, "O", 'e', 4, 0, 0},
      {"choice none matches", nullptr, busy, {"x\r"}, 1, "x", 'e', 0, 0, 0},
      {"two characters no choice", nullptr, busy, {"bx\r"}, 1, "bx", 'e', 0, 0, 0},
      {"choice after trailing blank", nullptr, busy, {"i \r"}, 1, "i", 'e', 3, 0, 0},
      {"choice on navigation key", "hudlr", busy, {"n", kDown}, 1, "n", 'd', 2, 0, 0},
      {"no choice list", nullptr, nullptr, {"b\r"}, 1, "b", 'e', 0, 0, 0},
      // code page 437 letters: their bytes, one character each, kept at the end
      {"accented letters typed", nullptr, nullptr, {"Caf\x82 Cr\x8Ame\r"}, 1, "Caf\x82 Cr\x8Ame", 'e', 0, 0, 0},
      {"accented letter last is kept", nullptr, nullptr, {"Caf\x82\r"}, 1, "Caf\x82", 'e', 0, 0, 0},
      {"every high byte is text", nullptr, nullptr, {"\x80\x9A\xA5\xE1\xFE\r"}, 1, "\x80\x9A\xA5\xE1\xFE", 'e', 0, 0, 0},
      {"no-break space last dropped", nullptr, nullptr, {"a\xFF \r"}, 1, "a", 'e', 0, 0, 0},
      // typed one half, one quarter, inverted !, >> share the codes of Home,
      // Up, PgUp, Left: as characters they are typed, never moves
      {"letters with the codes of keys", "hudlr", nullptr, {"\xAB\xAC\xAD\xAF\xB7\xD9\r"}, 1, "\xAB\xAC\xAD\xAF\xB7\xD9", 'e', 0, 0, 0},
      {"lower accented letter is a choice", nullptr, "\x90t\x82 Ok", {"\x90\r"}, 1, "\x90", 'e', 1, 0, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    queuekeys(p, c.script);
    int before = bells();
    ttyabort = c.abort ? 0 : 1;  // must be set by the editor either way
    int result = -1;
    ASSERT_TRUE(run([&] { result = ttyedit(5, 10, 20, c.cmds, c.choices, "c_name"); }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(inentered, c.result);
    EXPECT_EQ(std::string(inbuf), c.inbuf);
    EXPECT_EQ(incmd, c.incmd);
    EXPECT_EQ(inchoice, c.inchoice);
    EXPECT_EQ(ttyabort, c.abort);
    EXPECT_EQ(bells() - before, c.bells);
    EXPECT_EQ(p.pendingkeys(), 0u);
    // The end mark is gone, row 24 is blank, the cursor waits there.
    EXPECT_EQ(ttycell(5, 29) & 0xFF, ' ');
    EXPECT_EQ(trimmed(24), "");
    EXPECT_EQ(ttyrow(), 24);
    EXPECT_EQ(ttycol(), 1);
  }
}

// Characters that arrive in one burst (all already waiting) past the end of
// a full field are dropped together after one complaint, so a long paste
// ends at once; the first key that is not a character (Enter, Backspace,
// an arrow) ends the dropping and is acted on.
TEST_F(LineEditTest, APasteLongerThanTheFieldGetsOneComplaint) {
  // These fields are 5 wide and so hold 4 characters. In the last case "abcd" goes in, "e"
  // complains and "fgh" is dropped silently. Backspace then erases "d", "x" takes its place, and
  // "y" complains again, which makes two bells.
  struct Case {
    const char* name;
    std::vector<Key> script;
    const char* cmds;
    std::string inbuf;
    char incmd;
    int bells;
  };
  const std::string tenkb(10240, 'x');
  const Case cases[] = {
      {"extra characters then Enter", {"abcdefghij\r"}, nullptr, "abcd", 'e', 1},
      {"ten kilobytes then Enter", {tenkb.c_str(), "\r"}, nullptr, "xxxx", 'e', 1},
      {"the key after the paste acts", {tenkb.c_str(), kDown}, "hudlr", "xxxx", 'd', 1},
      {"backspace ends the dropping", {"abcdefgh\bxy\r"}, nullptr, "abcx", 'e', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queuekeys(p, c.script);
    const int before = bells();
    ASSERT_TRUE(run([&] { ttyedit(5, 10, 5, c.cmds, nullptr, nullptr); }));
    EXPECT_EQ(std::string(inbuf), c.inbuf);
    EXPECT_EQ(incmd, c.incmd);
    EXPECT_EQ(bells() - before, c.bells);
    EXPECT_EQ(p.pendingkeys(), 0u);
  }
}

// A new burst is a new try: its first character past the end complains
// again, and is dropped with the rest of it.
TEST_F(LineEditTest, EachBurstPastTheEndComplainsOnce) {
  // Static, so the handler below can count in it without a capture. It keeps its value between
  // runs of the test, hence the reset.
  static int bursts;
  bursts = 0;
  // "abcd" fills the field, "e" rings and "f" is dropped. The queue is then empty, so the handler
  // supplies "ghi", where "g" rings again, and on its second call the Enter that ends the edit.
  p.type("abcdef");
  p.setonempty([](ScriptedPlatform& sp) {
    if (++bursts == 1) sp.type("ghi");
    else if (bursts == 2) sp.type("\r");
  });
  const int before = bells();
  ASSERT_TRUE(run([&] { ttyedit(5, 10, 5, nullptr, nullptr, nullptr); }));
  p.setonempty(nullptr);
  EXPECT_EQ(std::string(inbuf), "abcd");
  EXPECT_EQ(bells() - before, 2);
  EXPECT_EQ(bursts, 2);
}

struct ComplaintCase {
  const char* name;
  int width;
  const char* cmds;
  std::vector<Key> script;
  const char* message;
  int cursorcol;  // where the cursor is put back on the field's row
};

// The script runs out while the complaint is on row 24.
TEST_F(LineEditTest, ComplaintsShowOnRow24AndKeepTheField) {
  const ComplaintCase cases[] = {
      {"enter on empty without cmds", 10, nullptr, {"\r"}, "input is required", 10},
      {"esc after typing", 10, nullptr, {"ab\x1b"}, "press ESC only at start of input line", 12},
      {"tab after typing", 10, "hudlr", {"abc\t"}, "press ESC only at start of input line", 13},
      {"field full", 3, nullptr, {"abc"}, "end of input line", 12},
      {"width 1 takes nothing", 1, nullptr, {"a"}, "end of input line", 10},
  };
  for (const ComplaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case was cut off with its complaint still on row 24, so the row is blanked to
    // keep that text from passing for this one's.
    ttyclrrow(colour(COL_CYAN), 24, 1);
    for (const Key& k : c.script) p.type(k.text);
    int before = bells();
    // False means the script ended before the edit did, which freezes the screen at the complaint.
    // The cursor is then behind the accepted characters: width 3 has room for "ab", so the refused
    // "c" leaves it at 10 + 2 = 12.
    EXPECT_FALSE(run([&] { ttyedit(5, 10, c.width, c.cmds, nullptr, nullptr); }));
    EXPECT_EQ(trimmed(24), c.message);
    EXPECT_EQ(attrat(24, 1), colour(COL_LRED));
    EXPECT_EQ(bells() - before, 1);
    EXPECT_EQ(ttyrow(), 5);
    EXPECT_EQ(ttycol(), c.cursorcol);
  }
}

// A character code page 437 lacks is refused by name, with the bell;
// nothing of the field changes.  A pasted run goes one character at a
// time: what the code page holds is typed, the rest refused.
TEST_F(LineEditTest, CharacterTheCodePageLacksIsRefusedByName) {
  keys({"ab", Key::foreign(U'\u0142')});
  const int before = bells();
  EXPECT_FALSE(run([] { ttyedit(5, 10, 10, nullptr, nullptr, nullptr); }));
  EXPECT_EQ(bells() - before, 1);
  EXPECT_EQ(ttycellof(24, 1), makecell(CellKind::foreign, 0x142, colour(COL_LRED)));
  EXPECT_EQ(trimmed(24), "? cannot be stored - only the letters of code page 437");
  EXPECT_EQ(attrat(24, 2), colour(COL_LRED));
  EXPECT_EQ(text(5, 10, 10), "ab       .");
  EXPECT_EQ(ttyrow(), 5);
  EXPECT_EQ(ttycol(), 12);
  // The display gets the character itself.
  EXPECT_EQ(p.foreignat(23, 0), U'\u0142');

  // Lodz as typed: L with stroke and z with acute refused, o acute and d
  // typed.
  ttyclrrow(colour(COL_CYAN), 24, 1);
  keys({Key::foreign(U'\u0141'), "\xA2" "d", Key::foreign(U'\u017A'), "\r"});
  ASSERT_TRUE(run([] { ttyedit(5, 10, 10, nullptr, nullptr, nullptr); }));
  EXPECT_EQ(std::string(inbuf), "\xA2" "d");
  EXPECT_EQ(bells() - before, 3);

  // Past the end of a full field, in the burst that overflowed, it goes
  // with the other dropped characters.
  keys({"abcdef", Key::foreign(U'\u20AC'), "\r"});
  ASSERT_TRUE(run([] { ttyedit(5, 10, 5, nullptr, nullptr, nullptr); }));
  EXPECT_EQ(std::string(inbuf), "abcd");
  EXPECT_EQ(bells() - before, 4);
}

TEST_F(LineEditTest, ComplaintGoesAtTheNextKeyAndTypingGoesOn) {
  // The string is split after the Esc because a hex escape takes in as many hex digits as follow,
  // and "c" is one of them.
  keys({"ab\x1b", "c"});
  EXPECT_FALSE(run([] { ttyedit(5, 10, 10, nullptr, nullptr, nullptr); }));
  EXPECT_EQ(trimmed(24), "");
  // Width 10 gives nine cells of text and the end mark in the tenth, still there because the edit
  // has not ended.
  EXPECT_EQ(text(5, 10, 10), "abc      .");
  EXPECT_EQ(ttycol(), 13);
}

// The first three numbers are passed to the editor; the rest are the place it really uses and the
// characters that fit. Room is width - 1, as the end mark needs a cell, cut so that the mark stays
// within column 80, or column 79 on row 24. Column 70 with width 20 thus has room for 10, or 9 on
// row 24, and room never drops below 0.
struct RoomCase {
  const char* name;
  int row, col, width;
  int fieldrow, fieldcol, room;
};

TEST_F(LineEditTest, FieldPlaceAndRoom) {
  const RoomCase cases[] = {
      {"plain", 3, 1, 5, 3, 1, 4},
      {"width 2 is one character", 3, 1, 2, 3, 1, 1},
      {"width 1 is none", 3, 1, 1, 3, 1, 0},
      {"width 0 is none", 3, 1, 0, 3, 1, 0},
      {"column 70 width 20", 5, 70, 20, 5, 70, 10},
      {"column 70 width 20 on row 24", 24, 70, 20, 24, 70, 9},
      {"row 0 goes to 24", 0, 10, 5, 24, 10, 4},
      {"row 30 goes to 24", 30, 10, 5, 24, 10, 4},
      {"column 85 becomes 80", 5, 85, 5, 5, 80, 0},
      {"column 0 becomes 80", 5, 0, 5, 5, 80, 0},
      {"column 80 on row 24 becomes 79", 24, 80, 5, 24, 79, 0},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Layout: room blanks and the end mark, cursor at the start.
    ttyclear(colour(COL_CYAN));
    ttyclrrow(colour(COL_CYAN), 24, 1);
    // A marker in the last cell of row 24, which a field on that row must leave alone, end mark
    // included.
    ttymove(24, 80);
    ttyputc(colour(COL_CYAN), 'Z');
    // With no keys queued the run stops at the first read, leaving the freshly laid out field to
    // be inspected.
    EXPECT_FALSE(run([&] { ttyedit(c.row, c.col, c.width, "", nullptr, nullptr); }));
    for (int i = 0; i < c.room; ++i) {
      EXPECT_EQ(ttycell(c.fieldrow, c.fieldcol + i) & 0xFF, ' ');
      EXPECT_EQ(attrat(c.fieldrow, c.fieldcol + i), colour(COL_LCYAN));
    }
    EXPECT_EQ(ttycell(c.fieldrow, c.fieldcol + c.room) & 0xFF, '.');
    EXPECT_EQ(attrat(c.fieldrow, c.fieldcol + c.room), colour(COL_LCYAN));
    if (c.fieldrow == 24) {
      EXPECT_EQ(ttycell(24, 80) & 0xFF, 'Z');
    }
    // The platform counts rows and columns from 0, the console from 1.
    EXPECT_EQ(p.cursorrow() + 1, c.fieldrow);
    EXPECT_EQ(p.cursorcol() + 1, c.fieldcol);

    // Exactly room characters fit: one more is refused with one bell.
    int before = bells();
    p.type(std::string(c.room + 1, 'x') + "\r");
    // The empty cmds matters for the fields without room: their buffer is still empty at Enter,
    // and a null cmds would refuse that and keep the edit going.
    ASSERT_TRUE(run([&] { ttyedit(c.row, c.col, c.width, "", nullptr, nullptr); }));
    EXPECT_EQ(std::string(inbuf), std::string(c.room, 'x'));
    EXPECT_EQ(bells() - before, 1);
  }
}

TEST_F(LineEditTest, EchoIsLeftOnScreenWithoutTheEndMark) {
  keys({"hello\r"});
  ASSERT_TRUE(run([] { ttyedit(7, 20, 8, nullptr, nullptr, nullptr); }));
  // The last of the three blanks is at column 27, where the end mark stood during the edit.
  EXPECT_EQ(text(7, 20, 8), "hello   ");
  EXPECT_EQ(attrat(7, 20), colour(COL_LCYAN));
}

// F1 handler for the hot-key test: shows what help would see, and moves the
// cursor and draws elsewhere as a help window would.
std::string seentopic;
int seenrow, seencol;
void fakehelp(int) {
  // The topic and cursor are noted before the handler moves away, so they show the state the
  // editor handed over.
  seentopic = helptopic;
  seenrow = ttyrow();
  seencol = ttycol();
  ttymove(12, 30);
  ttyputs(colour(COL_YELLOW), "HELP");
}

// The "c" typed after F1 must land right behind "ab", although the handler left the cursor at the
// end of its own text on row 12. F1 itself adds nothing to the field.
TEST_F(LineEditTest, HotKeyMidFieldLeavesTextAndCursor) {
  ASSERT_TRUE(ttysethotkey(KEY_HELP, fakehelp));
  keys({"ab", kF1, "c\r"});
  ASSERT_TRUE(run([] { ttyedit(5, 10, 10, nullptr, nullptr, "c_name"); }));
  EXPECT_EQ(seentopic, "c_name");
  EXPECT_EQ(seenrow, 5);
  EXPECT_EQ(seencol, 12);
  EXPECT_EQ(std::string(inbuf), "abc");
  EXPECT_EQ(text(5, 10, 4), "abc ");
  EXPECT_EQ(incmd, 'e');
}

TEST_F(LineEditTest, NoHelpKeyLeavesAnEmptyTopic) {
  // A topic left from an earlier field must not survive: a null help key clears it, so F1 cannot
  // show help for the wrong field.
  helptopic = "old";
  keys({"x\r"});
  ASSERT_TRUE(run([] { ttyedit(5, 10, 10, nullptr, nullptr, nullptr); }));
  EXPECT_STREQ(helptopic, "");
}

}  // namespace
