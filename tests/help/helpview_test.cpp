// The help window on small help files made by the tests: paging, what is
// shown of each line, the window's layout, and the screen given back.
#include <string>
#include <vector>

#include "helpfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

const char* kNextPage = "Press any key for next page, ESC to stop - ";
const char* kEndHelp = "End Help... Press any key to continue - ";

// True when the two shots hold the same cells.  Row 25 is left out by
// default: every key read redraws the clock there.
bool samecells(const Shot& a, const Shot& b, int fromrow = 1, int torow = 24) {
  for (int r = fromrow; r <= torow; ++r)
    for (int c = 1; c <= 80; ++c)
      if (a.cell(r, c) != b.cell(r, c)) return false;
  return true;
}

TEST_F(HelpTest, TwelveLinesShowOnePageAndTheClosingPrompt) {
  writehelp({{"INTRO", numbered(12) + "@@\r\nline 13\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  pattern();
  const Shot before = snapshot();
  replies = {{" "}};

  EXPECT_EQ(view("intro"), 1);

  ASSERT_EQ(shots.size(), 1u);  // one wait: the closing prompt, no next page
  const Shot& s = shots[0];
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(s.line(7 + i), "line " + std::to_string(i));
  EXPECT_EQ(s.text(21, 24, 40), kEndHelp);
  EXPECT_EQ(s.attr(21, 24), colour(COL_LGREEN));
  EXPECT_EQ(s.attr(8, 24), colour(COL_YELLOW));

  // The window: double frame on rows 7 and 22 over columns 22-79, divider on
  // row 20, inside blanked, all in COL_LBLUE.
  const int frame = colour(COL_LBLUE);
  const struct {
    int r, c, ch;
  } marks[] = {{7, 22, 0x8E}, {7, 23, 0x93}, {7, 78, 0x93}, {7, 79, 0x8D}, {8, 22, 0x97},
               {21, 79, 0x97}, {20, 22, 0x95}, {20, 50, 0x93}, {20, 79, 0x94}, {22, 22, 0x8F},
               {22, 60, 0x93}, {22, 79, 0x90}, {9, 23, ' '}, {9, 78, ' '}};
  for (const auto& m : marks) {
    EXPECT_EQ(s.cell(m.r, m.c) & 0xFF, m.ch) << m.r << "," << m.c;
    EXPECT_EQ(s.attr(m.r, m.c), frame) << m.r << "," << m.c;
  }
  // Nothing outside the window changed while it was up.
  EXPECT_TRUE(samecells(s, before, 1, 6));
  EXPECT_TRUE(samecells(s, before, 23, 24));
  EXPECT_EQ(s.cell(10, 21), before.cell(10, 21));
  EXPECT_EQ(s.cell(10, 80), before.cell(10, 80));

  // Afterwards every cell is as it was, the flag clear, the key kept.
  EXPECT_TRUE(samecells(snapshot(), before));
  EXPECT_EQ(ttyabort, 0);
  EXPECT_STREQ(helptopic, "intro");
}

TEST_F(HelpTest, ThirteenLinesShowTheNextPagePromptThenTheLastLineAlone) {
  writehelp({{"INTRO", numbered(13) + "@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  pattern();
  const Shot before = snapshot();
  replies = {{" "}, {" "}};

  EXPECT_EQ(view("INTRO"), 1);

  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].line(8), "line 1");
  EXPECT_EQ(shots[0].line(19), "line 12");
  EXPECT_EQ(shots[0].text(21, 24, 43), kNextPage);
  EXPECT_EQ(shots[1].line(8), "line 13");  // a fresh frame: the rest is blank
  for (int r = 9; r <= 19; ++r) EXPECT_EQ(shots[1].line(r), "") << r;
  EXPECT_EQ(shots[1].text(21, 24, 43), std::string(kEndHelp) + ".  ");
  EXPECT_TRUE(samecells(snapshot(), before));
}

TEST_F(HelpTest, EscAtTheNextPagePromptEndsAtOnce) {
  writehelp({{"INTRO", numbered(30) + "@@\r\n"}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  pattern();
  const Shot before = snapshot();
  replies = {{"\x1b"}};

  EXPECT_EQ(view("intro"), 1);

  EXPECT_EQ(shots.size(), 1u);  // no closing prompt after the ESC
  EXPECT_EQ(ttyabort, 0);       // the prompt underneath is not aborted
  EXPECT_TRUE(samecells(snapshot(), before));
}

TEST_F(HelpTest, EmptyLinesOpeningAPageAreSkippedOthersShown) {
  // Page 1: two empty lines skipped, then 12 lines with an empty one inside.
  // Page 2: a CR-only line and an empty line skipped, then "more".
  std::string text = "\r\n\r\nTitle\r\n\r\n";
  for (int i = 1; i <= 10; ++i) text += "b" + std::to_string(i) + "\r\n";
  text += "\r\n\nmore\r\n@@\r\n";
  writehelp({{"INTRO", text}});
  ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
  replies = {{" "}, {" "}};

  EXPECT_EQ(view("intro"), 1);

  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].line(8), "Title");
  EXPECT_EQ(shots[0].line(9), "");
  EXPECT_EQ(shots[0].line(10), "b1");
  EXPECT_EQ(shots[0].line(19), "b10");
  EXPECT_EQ(shots[0].text(21, 24, 43), kNextPage);
  EXPECT_EQ(shots[1].line(8), "more");
}

// One-page texts: what each line shows.
struct LineCase {
  const char* name;
  const char* topic;
  std::string text;
  std::vector<std::string> shown;  // rows 8, 9, ...
};

TEST_F(HelpTest, WhatALineShows) {
  const std::string seventy = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@@@@@@@@";
  const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
  const LineCase cases[] = {
      {"70 characters show their first 54", "INTRO", seventy + "\r\n@@\r\n", {seventy.substr(0, 54)}},
      {"a line longer than 80 comes in pieces", "INTRO", hundred + "\r\n@@\r\n",
       {std::string(54, 'a'), std::string(20, 'b')}},
      {"one character opening a page is skipped", "INTRO", "x\nAB\nx\n@@\n", {"AB", "x"}},
      {"empty lines inside are shown", "INTRO", "A\r\n\r\n\r\nB\r\n@@\r\n", {"A", "", "", "B"}},
      {"the text ends at a line starting with @@", "INTRO", "A\r\n@@ more\r\nB\r\n", {"A"}},
      {"a single @ does not end it", "INTRO", "@A\r\n @@\r\n@@\r\n", {"@A", " @@"}},
      {"carriage return and control characters not shown", "INTRO", "a\rb\tc\x01" "d\r\n@@\r\n",
       {"a b c d"}},
      {"the last text runs to the end of the file", "SYS_IBM_COMP", "A\r\nB", {"A", "B"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    writehelp({{c.topic, c.text}});
    ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
    pattern();
    const Shot before = snapshot();
    replies = {{" "}};

    EXPECT_EQ(view(c.topic), 1);

    ASSERT_EQ(shots.size(), 1u);
    const Shot& s = shots[0];
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(s.line(8 + static_cast<int>(i)), c.shown[i]) << i;
    for (int r = 8 + static_cast<int>(c.shown.size()); r <= 19; ++r) EXPECT_EQ(s.line(r), "") << r;
    for (int r = 8; r <= 19; ++r) {  // the margins beside the text stay blank
      EXPECT_EQ(s.text(r, 23, 1), " ") << r;
      EXPECT_EQ(s.text(r, 78, 1), " ") << r;
    }
    EXPECT_EQ(s.text(21, 24, 40), kEndHelp);
    // Nothing drawn outside the window, whatever the line held.
    EXPECT_TRUE(samecells(s, before, 1, 6));
    EXPECT_TRUE(samecells(s, before, 23, 24));
    EXPECT_TRUE(samecells(snapshot(), before));
  }
}

TEST_F(HelpTest, NothingToShowLeavesTheScreenAlone) {
  struct Case {
    const char* name;
    const char* key;
    std::string text;  // at SYS_IBM_COMP, the end of the file
  } cases[] = {
      {"text ends at once", "sys_ibm_comp", "@@\r\n"},
      {"only empty lines", "sys_ibm_comp", "\r\n\r\n\n@@\r\nA\r\n"},
      {"only empty lines up to the end of the file", "sys_ibm_comp", "\r\n\r\n"},
      {"offset at the end of the file", "sys_ibm_comp", ""},
      {"key without a topic", "no_such_key", "A\r\n"},
      {"no key", "", "A\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    writehelp({{"SYS_IBM_COMP", c.text}});
    ASSERT_EQ(helpopen("veldrx10.hlp"), 1);
    pattern();
    const Shot before = snapshot();

    EXPECT_EQ(view(c.key), 0);

    EXPECT_TRUE(shots.empty());  // no wait
    EXPECT_TRUE(samecells(snapshot(), before));
  }
}

}  // namespace
