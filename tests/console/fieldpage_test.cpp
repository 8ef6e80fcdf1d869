// The field-page module on the scripted platform: the order in which the
// edit loop visits fields for each way of ending an input, closed fields
// passed over in the direction of the last move, ESC, what each kind stores
// in the buffer, the prompts, the highlight and the slot helpers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/dateprompt.h"
#include "console/fieldpage.h"
#include "console/keys.h"
#include "console/lineedit.h"
#include "console/slots.h"
#include "console/toolkitfixture.h"
#include "dates/dates.h"

using namespace vx;
using namespace vxtest;

namespace {

// A grid of two columns: fields 1 3 5 in the left column (rows 5, 7, 9),
// 2 4 6 in the right one; values start in columns 4 and 44.
const char* const kGrid[] = {"0501A: ", "0541B: ", "0701C: ", "0741D: ",
                             "0901E: ", "0941F: ", nullptr};

// Each field a 6-byte text slot, 6 bytes apart.
FieldDef textfield(int i) {
  return {.offset = static_cast<uint16_t>(6 * i), .size = 6, .kind = FK_TEXT, .helpkey = "t"};
}
const FieldDef kTexts[6] = {textfield(0), textfield(1), textfield(2),
                            textfield(3), textfield(4), textfield(5)};

// What the hooks saw, in order.
std::vector<int> asked;    // fields whose question was written
std::vector<int> drawn;    // fields drawn again after an entry
std::vector<int> visited;  // every turn, open or not
int closedfield = 0;       // editable says no to this one

void recordprompt(int field) {
  asked.push_back(field);
  ttymsg22(colour(COL_LCYAN), "value:  ");
}
void recorddraw(int field) { drawn.push_back(field); }
void recordturn(int field) { visited.push_back(field); }
int openunlessclosed(int field) { return field != closedfield; }

class FieldPageTest : public ToolkitTest {
 protected:
  unsigned char buf[64] = {};
  FieldPage page{.labels = kGrid, .fields = kTexts, .count = 6, .record = buf};

  void SetUp() override {
    ToolkitTest::SetUp();
    asked.clear();
    drawn.clear();
    visited.clear();
    closedfield = 0;
    page.before = recordturn;
    page.prompt = recordprompt;
    page.draw = recorddraw;
  }

  // Runs fpedit from first; the field it returned, or -1 when the keys ran
  // out while it waited.
  int edit(int first, int& changed) {
    int result = -1;
    run([&] { result = fpedit(page, first, changed); });
    return result;
  }
};

TEST_F(FieldPageTest, EachEndingOfAnInputMovesAsNextfieldSays) {
  struct Case {
    const char* name;
    int first;
    std::vector<Key> script;
    std::vector<int> asked;
  };
  const Case cases[] = {
      {"enter walks forward and wraps", 5, {"\r", "\r", "\r", "\x1b"}, {5, 6, 1, 2}},
      {"down and up keep to the column", 1, {kDown, kDown, kDown, kUp, "\x1b"}, {1, 3, 5, 6, 4}},
      {"right and left keep to the row", 3, {kRight, kLeft, kLeft, "\x1b"}, {3, 4, 3, 2}},
      {"home goes to the first field", 6, {kHome, "\x1b"}, {6, 1}},
      {"typed text ended by an arrow moves too", 2, {"ab", kDown, "\x1b"}, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    for (const Key& k : c.script) keys({k});
    int changed = 0;
    edit(c.first, changed);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(FieldPageTest, ClosedFieldIsPassedOverInTheDirectionOfTheLastMove) {
  page.editable = openunlessclosed;
  struct Case {
    const char* name;
    int closed;
    int first;
    std::vector<Key> script;
    std::vector<int> asked;
  };
  const Case cases[] = {
      {"enter passes 3 forwards", 3, 2, {"\r", "\x1b"}, {2, 4}},
      {"down passes 3 downwards", 3, 1, {kDown, "\x1b"}, {1, 5}},
      {"up passes 3 upwards", 3, 5, {kUp, "\x1b"}, {5, 1}},
      {"left passes 3 backwards", 3, 4, {kLeft, "\x1b"}, {4, 2}},
      {"enter after the last field wraps past a closed first", 1, 6, {"\r", "\x1b"}, {6, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    visited.clear();
    closedfield = c.closed;
    for (const Key& k : c.script) keys({k});
    int changed = 0;
    edit(c.first, changed);
    EXPECT_EQ(asked, c.asked);
    // The closed field had its turn (and its highlight) but asked nothing.
    EXPECT_NE(std::find(visited.begin(), visited.end(), c.closed), visited.end());
  }
}

TEST_F(FieldPageTest, EscEndsAtTheFieldWhereItWasPressed) {
  keys({"abc\r", kDown, "\x1b"});
  int changed = 0;
  EXPECT_EQ(edit(1, changed), 4);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(drawn, std::vector<int>{1});
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "abc");
  EXPECT_EQ(ttyrow(), 24);
  EXPECT_EQ(ttycol(), 1);
  // The highlight was given back: field 4's cells are plain white again.
  EXPECT_EQ(attrat(7, 44), colour(COL_WHITE));

  // ESC at once: nothing typed, changed left as the caller had it.
  drawn.clear();
  keys({"\x1b"});
  changed = 0;
  EXPECT_EQ(edit(2, changed), 2);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(drawn.empty());
  changed = 1;
  keys({"\x1b"});
  edit(2, changed);
  EXPECT_EQ(changed, 1);
}

TEST_F(FieldPageTest, APageWithNoOpenFieldReturnsInsteadOfLooping) {
  page.editable = [](int) { return 0; };
  incmd = 'u';
  int changed = 0;
  EXPECT_EQ(edit(3, changed), 3);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(changed, 0);
}

TEST_F(FieldPageTest, HighlightUsesTheFixedWidthOrTheDrawnLength) {
  FieldDef defs[2] = {textfield(0), textfield(1)};
  defs[0].hiwidth = 5;
  int16_t lens[3] = {0, 0, 3};
  page.fields = defs;
  page.count = 2;
  page.lens = lens;
  const int hi = static_cast<uint8_t>(colour(COL_GREY) << 4 | colour(COL_GREY) >> 4);

  keys({"\r"});  // field 1 answered, then the keys run out in field 2
  int changed = 0;
  edit(1, changed);
  EXPECT_EQ(attrat(5, 44), hi);
  EXPECT_EQ(attrat(5, 46), hi);
  EXPECT_NE(attrat(5, 47), hi);
  // Field 1 got plaincol back when the highlight moved on.
  EXPECT_EQ(attrat(5, 4), colour(COL_WHITE));
  EXPECT_EQ(attrat(5, 8), colour(COL_WHITE));
  EXPECT_NE(attrat(5, 9), hi);
}

// One kind: its field, the keys typed and the bytes expected at the slot.
struct KindCase {
  const char* name;
  FieldDef field;
  std::vector<Key> script;
  std::string bytes;  // the slot's bytes after the input
  bool entered;
};

std::string letterseen;
void keepletters(int) { letterseen = inbuf; }

TEST_F(FieldPageTest, EachKindStoresItsAnswerInTheSlot) {
  const DayNumber jan5 = datemake(87, 1, 5);
  const std::string day = {static_cast<char>(jan5 & 0xFF), static_cast<char>(jan5 >> 8)};
  const KindCase cases[] = {
      {"text is zero-filled", {.size = 6, .kind = FK_TEXT}, {"abc\r"}, std::string("abc\0\0\0", 6), true},
      {"text typed up to size - 1", {.size = 4, .kind = FK_TEXT}, {"abcdef\r"}, std::string("abc\0", 4), true},
      {"text cut to the slot when wider", {.size = 4, .kind = FK_TEXT, .inwidth = 10}, {"abcdef\r"},
       std::string("abc\0", 4), true},
      {"a blank empties text", {.size = 4, .kind = FK_TEXT}, {" \r"}, std::string(4, '\0'), true},
      {"nothing typed stores nothing", {.size = 4, .kind = FK_TEXT}, {"\r"}, "****", false},
      {"upper", {.size = 6, .kind = FK_UPPER}, {"ab1c\r"}, std::string("AB1C\0\0", 6), true},
      {"state", {.size = 3, .kind = FK_STATE}, {"nm\r"}, std::string("NM\0", 3), true},
      {"unknown state refused, then one taken", {.size = 3, .kind = FK_STATE}, {"zz\r", "ca\r"},
       std::string("CA\0", 3), true},
      {"number in a byte", {.size = 1, .kind = FK_NUMBER, .lo = 0, .hi = 128}, {"27\r"}, "\x1b", true},
      {"number out of range refused", {.size = 1, .kind = FK_NUMBER, .lo = 0, .hi = 128},
       {"129\r", "64\r"}, "@", true},
      {"number in 16 bits", {.size = 2, .kind = FK_NUMBER, .lo = 1, .hi = 1000}, {"300\r"}, "\x2c\x01", true},
      {"number in 32 bits", {.size = 4, .kind = FK_NUMBER, .lo = -5, .hi = 5}, {"-2\r"},
       "\xfe\xff\xff\xff", true},
      {"date", {.size = 2, .kind = FK_DATE}, {"010587\r"}, "", true},
      {"choice by map", {.size = 1, .kind = FK_CHOICE, .letters = "r s", .map = "RS"}, {"s\r"}, "S", true},
      {"choice by base", {.size = 1, .kind = FK_CHOICE, .letters = "n 1 2 3 4", .lo = 1}, {"3\r"},
       "\x04", true},
      {"choice map holding a zero", {.size = 2, .kind = FK_CHOICE, .letters = "m c", .map = "\x01\x00"},
       {"c\r"}, std::string("\0\0", 2), true},
      {"yes", {.size = 1, .kind = FK_YESNO}, {"y\r"}, "\x01", true},
      {"no", {.size = 1, .kind = FK_YESNO}, {"n\r"}, std::string("\0", 1), true},
      {"letters store nothing", {.size = 2, .kind = FK_LETTERS, .letters = "A B C"}, {"CA\r"}, "**",
       true},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(buf, '*', sizeof buf);
    FieldDef f = c.field;
    f.offset = 8;
    f.prompt = "q:  ";
    page.fields = &f;
    page.count = 1;
    page.prompt = nullptr;
    page.stored = keepletters;
    letterseen.clear();
    for (const Key& k : c.script) keys({k});
    int entered = -1;
    run([&] { entered = fpask(page, 1); });
    EXPECT_EQ(entered, c.entered ? 1 : 0);
    std::string want = c.bytes;
    if (f.kind == FK_DATE) want = day;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf) + 8, want.size()), want);
    EXPECT_EQ(buf[7], '*');  // nothing before the slot
    EXPECT_EQ(buf[8 + f.size], '*');  // nothing after it
    if (f.kind == FK_LETTERS) {
      EXPECT_EQ(letterseen, "ca");
    }
  }
}

TEST_F(FieldPageTest, PromptsGoToThePageRowWithTheirWordList) {
  FieldDef f{.offset = 0, .size = 1, .kind = FK_CHOICE, .prompt = "letter status (",
             .words = "Received Sent", .tail = ") :  ", .letters = "r s", .map = "RS"};
  page.fields = &f;
  page.count = 1;
  page.promptrow = 23;
  ttymsg22(colour(COL_CYAN), "row 22 before");
  ttymsg23(colour(COL_CYAN), "an old question that was longer than this one");
  keys({"r"});  // the keys run out with the field open
  run([&] { fpask(page, 1); });
  EXPECT_EQ(trimmed(22), "row 22 before");
  EXPECT_EQ(text(23, 1, 33), "letter status (Received Sent) :  ");
  EXPECT_EQ(attrat(23, 16), colourbright(COL_GREEN));  // the R of Received
  EXPECT_EQ(text(23, 34, 1), "r");  // the input follows the tail
}

TEST_F(FieldPageTest, IntegersAndSlotsRoundTrip) {
  FieldDef defs[3] = {{.offset = 0, .size = 1}, {.offset = 1, .size = 2}, {.offset = 3, .size = 4}};
  page.fields = defs;
  page.count = 3;
  fpsetint(page, 1, 0x1FF);  // cut to one byte
  fpsetint(page, 2, 0xFF63);
  fpsetint(page, 3, -7);
  EXPECT_EQ(fpgetint(page, 1), 0xFF);
  EXPECT_EQ(fpgetint(page, 2), 0xFF63);  // two-byte slots read unsigned
  EXPECT_EQ(fpgetint(page, 3), -7);
  EXPECT_EQ(buf[1], 0x63);
  EXPECT_EQ(buf[2], 0xFF);
  EXPECT_EQ(fpslot(page, 3), reinterpret_cast<char*>(buf) + 3);

  char slot[5];
  std::memset(slot, 'x', sizeof slot);
  slotput(slot, "abcdefg");
  EXPECT_EQ(std::string(slot, 5), std::string("abcd\0", 5));
  slotput(slot, nullptr);
  EXPECT_EQ(std::string(slot, 5), std::string(5, '\0'));
  const char full[4] = {'w', 'x', 'y', 'z'};  // no terminator: read to the end of the slot only
  EXPECT_EQ(slottext(full), "wxy");
  EXPECT_EQ(slottext(full, 0), "");
}

}  // namespace
