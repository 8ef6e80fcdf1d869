// The prompts on the scripted platform: accepted answers and their results,
// refusals with the exact row-24 text, the state table, and the two display
// helpers showchoices and showstamp.
#include <functional>
#include <string>

#include "console/lineedit.h"
#include "console/choices.h"
#include "console/prompts.h"
#include "console/stampshow.h"
#include "console/states.h"
#include "console/toolkitfixture.h"
#include "platform/errnum.h"

using namespace vx;
using namespace vxtest;

namespace {

using PromptTest = ToolkitTest;

// Runs each prompt on scripted keys and compares its return value, the globals it leaves behind
// and the screen. A table case queues keys, places the cursor and calls the prompt inside run,
// which gives false if the keys run out before the prompt returns; accepted answers therefore
// expect true and refusals false. The typed text is left in inbuf, with inyesno, innumber,
// inchoice, incmd, ttyabort and errnum carrying the details. Since these globals outlive a call, a
// check has to come before the next prompt. The state table, showchoices and showstamp are tested
// without any keys.
struct AnswerCase {
  const char* name;
  std::function<int()> prompt;
  std::vector<Key> script;
  int result;
  std::string inbuf;
  int abort;
};

// The return value differs by prompt. askyn gives 1, 0 or -1 for no answer; askletter gives the
// position in its list counted from 1, so 3 in "n 1 2 3 4" is 4, and 0 for no answer. askletter
// and askletters leave lower case in inbuf, while askyn and askstate keep the case as typed. A
// navigation key can end an input and still deliver what was typed, as with O and Up.
TEST_F(PromptTest, AcceptedAnswers) {
  // The lambdas capture this pointer by reference, so it has to outlive the loop that calls them.
  const char* codes = "A B C D E F G H I J K L";
  const AnswerCase cases[] = {
      // askyn
      {"yn Y", [] { return askyn(nullptr, "exit"); }, {"Y\r"}, 1, "Y", 0},
      {"yn y", [] { return askyn(nullptr, "exit"); }, {"y\r"}, 1, "y", 0},
      {"yn 1", [] { return askyn(nullptr, "exit"); }, {"1\r"}, 1, "1", 0},
      {"yn N", [] { return askyn(nullptr, "exit"); }, {"N\r"}, 0, "N", 0},
      {"yn n", [] { return askyn(nullptr, "exit"); }, {"n\r"}, 0, "n", 0},
      {"yn 0", [] { return askyn(nullptr, "exit"); }, {"0\r"}, 0, "0", 0},
      {"yn esc", [] { return askyn(nullptr, "exit"); }, {"\x1b"}, -1, "", 1},
      {"yn enter empty with cmds", [] { return askyn("", "exit"); }, {"\r"}, -1, "", 0},
      {"yn down with cmds", [] { return askyn("hudlr", "exit"); }, {kDown}, -1, "", 0},
      {"yn refused then yes", [] { return askyn(nullptr, "exit"); }, {"x\r", "y\r"}, 1, "y", 0},
      // askletter
      {"letter T", [] { return askletter(nullptr, "t p", "h"); }, {"T\r"}, 1, "t", 0},
      {"letter p", [] { return askletter(nullptr, "t p", "h"); }, {"p\r"}, 2, "p", 0},
      {"letter digit list", [] { return askletter("hudlr", "n 1 2 3 4", "h"); }, {"3\r"}, 4, "3", 0},
      {"letter esc", [] { return askletter(nullptr, "t p", "h"); }, {"\x1b"}, 0, "", 1},
      {"letter empty with cmds", [] { return askletter("", "a", "h"); }, {"\r"}, 0, "", 0},
      {"letter with nav key", [] { return askletter("hudlr", "b n i o", "h"); }, {"O", kUp}, 4, "o", 0},
      // askletters
      {"letters ace", [&] { return askletters(nullptr, codes, "c"); }, {"ace\r"}, 1, "ace", 0},
      {"letters ACE lowered", [&] { return askletters(nullptr, codes, "c"); }, {"ACE\r"}, 1, "ace", 0},
      {"letters all twelve", [&] { return askletters(nullptr, codes, "c"); }, {"lkjihgfedcba\r"}, 1, "lkjihgfedcba", 0},
      {"letters with dot", [] { return askletters("hudlr", ". A B", "c"); }, {".\r"}, 1, ".", 0},
      {"letters empty", [&] { return askletters("hudlr", codes, "c"); }, {"\r"}, 0, "", 0},
      {"letters esc", [&] { return askletters(nullptr, codes, "c"); }, {"\x1b"}, 0, "", 1},
      // askstate
      {"state CA", [] { return askstate(nullptr, nullptr, "s"); }, {"CA\r"}, 1, "CA", 0},
      {"state ca", [] { return askstate(nullptr, nullptr, "s"); }, {"ca\r"}, 1, "ca", 0},
      {"state dc", [] { return askstate("hudlr", nullptr, "s"); }, {"dc", kDown}, 1, "dc", 0},
      {"state choice", [] { return askstate(nullptr, "Next Quit", "s"); }, {"q\r"}, 2, "q", 0},
      {"state empty", [] { return askstate("hudlr", nullptr, "s"); }, {"\r"}, 0, "", 0},
      {"state esc", [] { return askstate(nullptr, nullptr, "s"); }, {"\x1b"}, 0, "", 1},
      // askstr
      {"str", [] { return askstr(10, nullptr, nullptr, "s"); }, {"any text\r"}, 1, "any text", 0},
      {"str empty", [] { return askstr(10, "", nullptr, "s"); }, {"\r"}, 0, "", 0},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    queuekeys(p, c.script);
    ttymove(3, 20);
    // A value that none of the cases expects, so a result that was never assigned cannot pass.
    int result = -99;
    // Stops the whole test on failure, because later cases would otherwise run on leftover state.
    ASSERT_TRUE(run([&] { result = c.prompt(); }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(inbuf), c.inbuf);
    // Separates Esc from Enter on an empty field: askyn returns -1 with an empty inbuf for both,
    // and only ttyabort differs.
    EXPECT_EQ(ttyabort, c.abort);
    EXPECT_EQ(p.pendingkeys(), 0u);
  }
}

TEST_F(PromptTest, YesNoLeavesTheAnswerInInyesno) {
  // Both scripts are queued at once; the first askyn stops reading at Enter and the second gets
  // Esc. The second check shows that Esc overwrites the earlier 0 with -1 instead of leaving the
  // old answer.
  keys({"n\r", "\x1b"});
  ASSERT_TRUE(run([] { askyn(nullptr, "exit"); }));
  EXPECT_EQ(inyesno, 0);
  ASSERT_TRUE(run([] { askyn(nullptr, "exit"); }));
  EXPECT_EQ(inyesno, -1);
}

// The bounds and number are in the picture's smallest unit: with two decimals, 100 to 2000 means
// 1.00 to 20.00.
struct NumCase {
  const char* name;
  const char* picture;
  int32_t lo, hi;
  const char* choices;
  const char* typed;
  int result;
  int32_t number;
  int choice;
};

TEST_F(PromptTest, NumbersAccepted) {
  // The picture decides what digits without a dot mean. Under "v2" 550 stays 550 and 5.5 also
  // becomes 550, while under ".2" a plain 12 is twelve whole units and becomes 1200.
  const NumCase cases[] = {
      {"seven", "", 1, 20, nullptr, "7\r", 1, 7, 0},
      {"leading zero", "", 1, 20, nullptr, "07\r", 1, 7, 0},
      {"leading zeros", "", 1, 200, nullptr, "007\r", 1, 7, 0},
      {"both bounds", "", 1, 20, nullptr, "20\r", 1, 20, 0},
      {"negative", "", -5, 5, nullptr, "-3\r", 1, -3, 0},
      {"trailing sign", "", -5, 5, nullptr, "4-\r", 1, -4, 0},
      {"dot optional", "v2", 100, 2000, nullptr, "550\r", 1, 550, 0},
      {"dot typed", "v2", 100, 2000, nullptr, "5.5\r", 1, 550, 0},
      {"dot required picture", ".2", 100, 2000, nullptr, "12\r", 1, 1200, 0},
      {"choice instead", "", 1, 5, "q", "q\r", 1, 12345, 1},
      {"second choice", "", 1, 5, "n q", "Q\r", 1, 12345, 2},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to show whether innumber was written: when a choice letter is the answer it has to
    // keep 12345.
    innumber = 12345;
    p.type(c.typed);
    int result = -99;
    ttymove(3, 9);
    ASSERT_TRUE(run([&] { result = asknum(c.picture, c.lo, c.hi, nullptr, c.choices, "n"); }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(innumber, c.number);
    // A number and a choice both return 1, so inchoice is what tells them apart: 0 for a number,
    // otherwise the choice's position counted from 1.
    EXPECT_EQ(inchoice, c.choice);
  }
}

TEST_F(PromptTest, NumberNothingTyped) {
  // Esc ends the first prompt and Down the second. Both return 0 and leave innumber at 3; the
  // caller learns which key it was from ttyabort or incmd.
  keys({"\x1b", kDown});
  innumber = 3;
  ASSERT_TRUE(run([] { EXPECT_EQ(asknum("", 1, 7, "hudlr", nullptr, "n"), 0); }));
  EXPECT_EQ(ttyabort, 1);
  ASSERT_TRUE(run([] { EXPECT_EQ(asknum("", 1, 7, "hudlr", nullptr, "n"), 0); }));
  EXPECT_EQ(incmd, 'd');
  EXPECT_EQ(innumber, 3);
}

// The field is as wide as the longer bound, plus one for a decimal mark.
TEST_F(PromptTest, NumberFieldWidth) {
  // The minus sign counts towards the width, so -100 to 20 needs 4 columns, set by the lower
  // bound. With ".2" and 9999 it is four digits plus the mark, 5.
  struct {
    const char* picture;
    int32_t lo, hi;
    int room;
  } cases[] = {
      {"", 1, 7, 1}, {"", 1, 20, 2}, {"", -5, 5, 2}, {"", -100, 20, 4},
      {"", 0, 128, 3}, {".2", 0, 9999, 5}, {"v2", 100, 2000, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hi);
    ttyclear(colour(COL_CYAN));
    ttymove(3, 9);
    // No keys are queued, so the prompt is cut off while waiting and its empty field can be read
    // off the screen.
    EXPECT_FALSE(run([&] { asknum(c.picture, c.lo, c.hi, nullptr, nullptr, "n"); }));
    // The dot right after the blanks marks the end of the field; a field one column too wide or
    // too narrow would shift it.
    EXPECT_EQ(text(3, 9, c.room + 2), std::string(c.room, ' ') + ". ");
  }
}

struct RefusalCase {
  const char* name;
  std::function<void()> prompt;
  const char* typed;
  std::string row24;
  int err;  // errnum after the refusal, or 1 when it does not matter
};

// The script runs out while the refusal is on row 24.
TEST_F(PromptTest, RefusalsOnRow24) {
  // askletters takes the letters separated by blanks, and the refusal lists the same letters with
  // commas, as in codelist below.
  const char* codes = "A B C D E F G H I J K L";
  const std::string codelist = "enter A, B, C, D, E, F, G, H, I, J, K, L";
  // askletters refuses a repeated letter even in a different case, as in CaC, and a letter outside
  // the list, as in am. For asknum, errnum tells the reason: 0 means the text was a good number
  // outside the bounds, other values come from parsing. The bounds are printed through the
  // picture, so 100 shows as 1.00.
  const RefusalCase cases[] = {
      {"yn x", [] { askyn(nullptr, "exit"); }, "x\r", "x? enter y (1) or n (0)", 1},
      {"yn blank", [] { askyn(nullptr, "exit"); }, " \r", "? enter y (1) or n (0)", 1},
      {"letter x", [] { askletter(nullptr, "t p", "h"); }, "x\r", "x? enter t, p", 1},
      {"letter four", [] { askletter("hudlr", "b n i o", "h"); }, "z\r", "z? enter b, n, i, o", 1},
      {"letters aa", [&] { askletters(nullptr, codes, "c"); }, "aa\r", "aa? " + codelist, 1},
      {"letters am", [&] { askletters(nullptr, codes, "c"); }, "am\r", "am? " + codelist, 1},
      {"letters CaC", [&] { askletters(nullptr, codes, "c"); }, "CaC\r", "CaC? " + codelist, 1},
      {"num 0", [] { asknum("", 1, 20, nullptr, nullptr, "n"); }, "0\r", "0? enter 1 to 20", 0},
      {"num 21", [] { asknum("", 1, 20, nullptr, nullptr, "n"); }, "21\r", "21? enter 1 to 20", 0},
      {"num abc", [] { asknum("", 1, 20, nullptr, nullptr, "n"); }, "ab\r", "ab? enter 1 to 20", ERR_NOTNUMBER},
      {"num fraction", [] { asknum("", 1, 20, nullptr, nullptr, "n"); }, "1.\r", "1.? enter 1 to 20", ERR_FRACTION},
      {"num menu", [] { asknum("", 1, 7, "hudlr", nullptr, "n"); }, "8\r", "8? enter 1 to 7", 0},
      {"num choices", [] { asknum("", 1, 5, nullptr, "q", "n"); }, "9\r", "9? enter q or 1 to 5", 0},
      {"num two choices", [] { asknum("", 1, 5, nullptr, "n q", "n"); }, "x\r", "x? enter n, q or 1 to 5", ERR_NOTNUMBER},
      {"num v picture", [] { asknum("v2", 100, 2000, nullptr, nullptr, "n"); }, "25\r",
       "25? enter 1.00 to 20.00 (dot optional)", 0},
      {"num fraction too long", [] { asknum("v2", 100, 2000, nullptr, nullptr, "n"); }, "1.234\r",
       "1.234? enter 1.00 to 20.00 (dot optional)", ERR_FRACTIONLONG},
      {"num dot picture", [] { asknum(".2", 100, 2000, nullptr, nullptr, "n"); }, "30\r",
       "30? enter 1.00 to 20.00", 0},
      {"num negative bounds", [] { asknum("", -5, 5, nullptr, nullptr, "n"); }, "-6\r", "-6? enter -5 to 5", 0},
      {"state zz", [] { askstate(nullptr, nullptr, "s"); }, "zz\r",
       "zz? Enter a valid state name (i.e. ca - California)", 1},
      {"state letter not a choice", [] { askstate(nullptr, "Next Quit", "s"); }, "x\r",
       "x? Enter a valid state name (i.e. ca - California)", 1},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    p.type(c.typed);
    // The count runs on across cases, so only the difference shows that this refusal rang exactly
    // once.
    int before = bells();
    ttymove(3, 20);
    // A refused prompt does not return but asks again; false here means that it was still waiting
    // when the keys ran out.
    EXPECT_FALSE(run(c.prompt));
    EXPECT_EQ(trimmed(24), c.row24);
    EXPECT_EQ(bells() - before, 1);
    if (c.err != 1) {
      EXPECT_EQ(errnum, c.err);
    }
    // The prompt waits again in the same place.
    EXPECT_EQ(ttyrow(), 3);
    EXPECT_EQ(ttycol(), 20);
  }
}

// F1 handler that notes what row 24 shows at that moment.
std::string row24atf1;
void noterow24(int) { row24atf1 = ToolkitTest::trimmed(24); }

TEST_F(PromptTest, RefusalStaysUntilTheNextInputEnds) {
  ASSERT_TRUE(ttysethotkey(KEY_HELP, noterow24));
  // x is refused, then y is typed and F1 looks at row 24 before Enter ends the second input. The
  // message therefore has to survive the typing of y and be gone once the prompt has returned.
  keys({"x\r", "y", kF1, "\r"});
  ttymove(3, 1);
  int answer = -99;
  ASSERT_TRUE(run([&] { answer = askyn(nullptr, "exit"); }));
  EXPECT_EQ(row24atf1, "x? enter y (1) or n (0)");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(text(3, 1, 1), "y");  // asked again at (3,1)
  EXPECT_EQ(trimmed(24), "");
}

TEST_F(PromptTest, BadinputColoursAndBell) {
  // badinput takes the refused text from inbuf, not from an argument, so the test fills it by
  // hand.
  std::snprintf(inbuf, sizeof inbuf, "%s", "7");
  ttymove(24, 1);
  ttyputs(colour(COL_CYAN), std::string(79, 'X').c_str());
  badinput(colour(COL_LRED), "enter 1 to 5");
  EXPECT_EQ(trimmed(24), "7? enter 1 to 5");
  EXPECT_EQ(attrat(24, 1), colourbright(COL_GREEN));
  EXPECT_EQ(attrat(24, 2), colourbright(COL_GREEN));
  // The given colour has to reach column 80, well past the end of the message, so the whole row is
  // repainted over the old X's.
  for (int c = 3; c <= 80; ++c) EXPECT_EQ(attrat(24, c), colour(COL_LRED)) << c;
  EXPECT_EQ(bells(), 1);
}

TEST_F(PromptTest, BadinputDoesNotTreatTheTextAsAFormat) {
  // If this text were used as a format, %s and %d would read arguments that were not passed and %n
  // would write through one. The "%s" here keeps the setup itself from doing so.
  std::snprintf(inbuf, sizeof inbuf, "%s", "%s%n%d");
  badinput(colour(COL_LRED), "enter 1 to 5");
  EXPECT_EQ(trimmed(24), "%s%n%d? enter 1 to 5");
}

TEST(StateTable, Lookups) {
  // A code matches only as a whole and in either case: "c", "cal" and "c " all give -1. The
  // District of Columbia comes after Wyoming at 50, outside the alphabetical run, so an index does
  // not follow from the alphabet alone.
  struct {
    const char* code;
    int index;
  } cases[] = {{"al", 0},  {"ca", 4},  {"CA", 4},    {"cA", 4},   {"wy", 49}, {"dc", 50},
               {"DC", 50}, {"", -1},   {nullptr, -1}, {"c", -1},  {"cal", -1},
               {"zz", -1}, {"c ", -1}};
  for (const auto& c : cases) EXPECT_EQ(statefind(c.code), c.index) << (c.code ? c.code : "null");
  // Looking up each entry's own code has to lead back to that entry, which would also fail for a
  // code listed twice.
  for (int i = 0; i < kStateCount; ++i) EXPECT_EQ(statefind(StateTable[i].code), i);
  EXPECT_STREQ(statename(0), "Alabama");
  EXPECT_STREQ(statename(4), "California");
  EXPECT_STREQ(statename(50), "Dist of Columbia");
  // -1 is what statefind gives for an unknown code, so its result can go straight to statename and
  // comes out as null.
  EXPECT_EQ(statename(-1), nullptr);
  EXPECT_EQ(statename(51), nullptr);
}

TEST_F(PromptTest, ShowchoicesColours) {
  // g bright green (capitals and digits), c COL_CYAN, r reverse.
  struct {
    // attrs holds one letter for each character of words, blanks included. An index of -1 reverses
    // no word; otherwise the word at that index, counted from 0, is reversed throughout, its
    // capital too, and the blank before it stays plain.
    const char* words;
    int index;
    const char* attrs;
  } cases[] = {
      {"Mono Color", -1, "gccccgcccc"},
      {"Mono Color", 1, "gcccc" "rrrrr"},
      {"Mono Color", 0, "rrrrcgcccc"},
      {"None com1 com2", -1, "gcccccccgccccg"},
      {"(Busy Noanswer Ok) : ", -1, "cgccccgccccccccgccccc"},
      {"Screen Printer Capturefile", 2, "gccccccgccccccc" "rrrrrrrrrrr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ttyclear(colour(COL_CYAN));
    ttymove(3, 10);
    showchoices(c.words, c.index);
    std::string n = c.words;
    EXPECT_EQ(text(3, 10, static_cast<int>(n.size())), n);
    // The cursor ends just behind the text, at column 20 for the ten characters of "Mono Color",
    // so a caller can go on writing there.
    EXPECT_EQ(ttycol(), 10 + static_cast<int>(n.size()));
    for (size_t i = 0; i < n.size(); ++i) {
      int want = c.attrs[i] == 'g' ? colourbright(COL_GREEN)
                 : c.attrs[i] == 'r' ? colourreverse()
                                     : colour(COL_CYAN);
      EXPECT_EQ(attrat(3, 10 + static_cast<int>(i)), want) << "column " << i;
    }
  }
}

TEST_F(PromptTest, ShowstampNotes) {
  // A Stamp keeps the day in its upper part and the time in the low 16 bits in steps of two
  // seconds, since a day's 86400 seconds would not fit but 43200 do. Here 14:07 is 50820 seconds,
  // stored as 25410.
  Stamp jan5 = (static_cast<Stamp>(datemake(87, 1, 5)) << 16) | ((14 * 3600 + 7 * 60) / 2);
  Stamp feb10 = (static_cast<Stamp>(datemake(87, 2, 10)) << 16) | ((9 * 3600 + 30 * 60) / 2);
  Stamp noon = (static_cast<Stamp>(datemake(87, 3, 1)) << 16) | (12 * 3600 / 2);
  // The added stamp decides first: while it is 0 the note is "BEING ADDED", whatever changed
  // holds. A changed stamp of 0 or equal to added counts as never changed, and only a different
  // one gives "LAST CHANGED ON".
  struct {
    Stamp added, changed;
    const char* note;
  } cases[] = {
      {0, 0, "BEING ADDED"},
      {0, feb10, "BEING ADDED"},
      {jan5, 0, "ADDED ON 05 JAN 87 at 02:07pm"},
      {jan5, jan5, "ADDED ON 05 JAN 87 at 02:07pm"},
      {jan5, feb10, "LAST CHANGED ON 10 FEB 87 at 09:30am"},
      {feb10, noon, "LAST CHANGED ON 01 MAR 87 at 12:00pm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    ttymove(2, 1);
    // Old text across the row proves that showstamp blanks everything after its note and colours
    // it up to column 80.
    ttyputs(colour(COL_CYAN), std::string(80, 'X').c_str());
    ttymove(2, 1);
    showstamp(colour(COL_GREEN), c.added, c.changed);
    EXPECT_EQ(trimmed(2), c.note);
    EXPECT_EQ(attrat(2, 1), colour(COL_GREEN));
    EXPECT_EQ(attrat(2, 80), colour(COL_GREEN));
  }
}

}  // namespace
