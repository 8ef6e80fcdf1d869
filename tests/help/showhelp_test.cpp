// F1: the handler on its own (no help, HELPSHOW) and through the console's
// hot keys at a prompt and at the help window's own prompts.
#include <string>

#include "console/lineedit.h"
#include "helpfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

const std::string kNoHelp = "No help available";

// Row 24 says "No help available" from column col in COL_LRED, and the rest
// of the row is blank in COL_LRED.
void expectnohelp(const Shot& s, int col = 1) {
  EXPECT_EQ(s.text(24, col, 17), kNoHelp);
  for (int c = col; c <= 80; ++c) EXPECT_EQ(s.attr(24, c), colour(COL_LRED)) << c;
  EXPECT_EQ(s.text(24).substr(col - 1 + 17), std::string(80 - (col - 1 + 17), ' '));
}

bool samerows(const Shot& a, const Shot& b, int from, int to) {
  for (int r = from; r <= to; ++r)
    for (int c = 1; c <= 80; ++c)
      if (a.cell(r, c) != b.cell(r, c)) return false;
  return true;
}

TEST_F(HelpTest, WithoutAHelpFileF1RingsAndSaysNoHelp) {
  EXPECT_EQ(helpopen("missing.hlp"), 0);
  pattern();
  const Shot before = snapshot();
  helptopic = "c_name";

  EXPECT_EQ(showhelp(), 0);

  const Shot after = snapshot();
  EXPECT_EQ(bells(), 1);
  expectnohelp(after);
  EXPECT_TRUE(samerows(after, before, 1, 23));
  EXPECT_TRUE(shots.empty());
}

TEST_F(HelpTest, KeysWithNothingToShowRingAndSayNoHelp) {
  writehelp({{"C_NAME", "@@\r\n"}, {"INTRO", "\r\n\r\n@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  // No key, no topic, an empty text, a text of empty lines only (the window
  // is drawn, then found to have nothing in it).
  const char* keys[] = {"", "c_nosuch", "c_name", "intro"};
  int rung = 0;
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    pattern();
    const Shot before = snapshot();
    helptopic = key;
    EXPECT_EQ(showhelp(), 0);
    EXPECT_EQ(bells(), ++rung);
    const Shot after = snapshot();
    expectnohelp(after);
    EXPECT_TRUE(samerows(after, before, 1, 23));
  }
}

TEST_F(HelpTest, HelpshowNamesTheKeyBeingLookedUp) {
  writehelp({{"C_NAME", "Name help\r\n@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);

  // Set: the key in upper case, then the help.
  p.setenv("HELPSHOW", "1");
  replies = {{" "}};
  helptopic = "c_name";
  EXPECT_EQ(showhelp(), 1);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(24, 1, 18), "help for C_NAME - ");
  EXPECT_EQ(shots[0].attr(24, 1), colour(COL_LRED));
  EXPECT_EQ(shots[0].text(24).substr(18), std::string(62, ' '));
  EXPECT_EQ(shots[0].attr(24, 19), colour(COL_CYAN));
  EXPECT_EQ(shots[0].line(8), "Name help");

  // No key: NOHELP, and the refusal follows on the same row.
  helptopic = "";
  EXPECT_EQ(showhelp(), 0);
  Shot s = snapshot();
  EXPECT_EQ(s.text(24, 1, 18), "help for NOHELP - ");
  expectnohelp(s, 19);

  // Set but empty: nothing is named.
  p.setenv("HELPSHOW", "");
  ttymsg24(colour(COL_CYAN), "");
  EXPECT_EQ(showhelp(), 0);
  expectnohelp(snapshot(), 1);
}

// The field of the prompt the tests type into: row 5, column 10, 20 wide.
int editfield(const char* key) { return ttyedit(5, 10, 20, "hudlr", nullptr, key); }

TEST_F(HelpTest, F1AtAPromptShowsItsHelpAndGivesTheFieldBack) {
  writehelp({{"C_NAME", "COMPANY NAME\r\n\r\nThe name.\r\n@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  ASSERT_TRUE(ttysethotkey(KEY_HELP, helphotkey));
  pattern();
  ttymsg23(colour(COL_LCYAN), "company name :  ");
  p.type("ab");
  // Waits: the field after "ab"; the help; the field; the help again; the
  // field, where "c" and Enter end the input.
  replies = {{kF1}, {" "}, {kF1}, {" "}, {"c\r"}};

  EXPECT_EQ(editfield("c_name"), 1);

  ASSERT_EQ(shots.size(), 5u);
  const Shot& before = shots[0];
  EXPECT_EQ(shots[1].line(8), "COMPANY NAME");
  EXPECT_EQ(shots[1].line(10), "The name.");
  // After the help every cell and the cursor are as they were, on the
  // display too; the field still holds "ab" and goes on from there.
  for (int i : {2, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(samerows(shots[i], before, 1, 25));
    EXPECT_EQ(shots[i].row, before.row);
    EXPECT_EQ(shots[i].col, before.col);
    EXPECT_EQ(shots[i].prow, before.prow);
    EXPECT_EQ(shots[i].pcol, before.pcol);
  }
  EXPECT_EQ(before.row, 5);
  EXPECT_EQ(before.col, 12);
  // The help key survived the first help: F1 again shows the same text.
  EXPECT_EQ(shots[3].line(8), "COMPANY NAME");
  EXPECT_STREQ(inbuf, "abc");
  EXPECT_EQ(bells(), 0);
}

TEST_F(HelpTest, F1AtTheHelpsOwnPromptSaysNoHelpAndLeavesTheWindow) {
  writehelp({{"C_NAME", numbered(13) + "@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  ASSERT_TRUE(ttysethotkey(KEY_HELP, helphotkey));
  pattern();
  // Waits: the field; the next-page prompt; the same prompt after F1; the
  // closing prompt; the same after F1; the field.
  replies = {{kF1}, {kF1}, {" "}, {kF1}, {" "}, {"x\r"}};

  EXPECT_EQ(editfield("c_name"), 1);

  ASSERT_EQ(shots.size(), 6u);
  for (int i : {2, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(samerows(shots[i], shots[i - 1], 1, 23));  // the window as it was
    expectnohelp(shots[i]);
  }
  EXPECT_EQ(shots[3].line(8), "line 13");  // paging went on after the refusal
  EXPECT_EQ(bells(), 2);
  EXPECT_STREQ(helptopic, "c_name");
  EXPECT_TRUE(samerows(shots[5], shots[0], 1, 23));
  EXPECT_EQ(shots[5].row, shots[0].row);
  EXPECT_EQ(shots[5].col, shots[0].col);
}

TEST_F(HelpTest, HelpopenLooksInTheCurrentDirectory) {
  writehelp({{"INTRO", "Here\r\n@@\r\n"}}, "local.hlp");
  EXPECT_EQ(helpopen("local.hlp"), 1);
  replies = {{" "}};
  EXPECT_EQ(view("intro"), 1);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].line(8), "Here");

  // A failed open leaves no file open: F1 refuses.
  EXPECT_EQ(helpopen("missing.hlp"), 0);
  helptopic = "intro";
  EXPECT_EQ(showhelp(), 0);
  expectnohelp(snapshot());
}

}  // namespace
