// The date prompt on the scripted platform, today being Monday 5 January
// 1987: accepted dates and ranges, choice words, empty entries, and the
// row-24 explanations of a refused date.
#include <string>
#include <vector>

#include "console/lineedit.h"
#include "console/toolkitfixture.h"
#include "console/dateprompt.h"

using namespace vx;
using namespace vxtest;

namespace {

using DatePromptTest = ToolkitTest;

// One row of the accepted-entry table. A bound of 0 leaves that side of the range open, and script
// holds the keys in the order they are typed, text and special keys mixed.
struct AcceptCase {
  const char* name;
  DayNumber lo, hi;
  const char* cmds;
  const char* choices;
  std::vector<Key> script;
  int result;
  DayNumber date;  // indate afterwards (77 when it must be left alone)
  int choice;
  char cmd;
};

// A result of 1 covers both a date and a choice word; inchoice tells them apart, being 0 for a
// date and the word's position otherwise. With "Now Later", typing l gives choice 2 and leaves
// indate alone. The row with only a lower bound first has 010178 refused as earlier than 1 January
// 1987, then takes 0101, whose missing year comes from today.
TEST_F(DatePromptTest, Accepted) {
  const DayNumber jan5 = datemake(87, 1, 5);
  const DayNumber jan1 = datemake(87, 1, 1);
  const DayNumber dec31 = datemake(87, 12, 31);
  const AcceptCase cases[] = {
      {"period is today", 0, 0, nullptr, nullptr, {".\r"}, 1, jan5, 0, 'e'},
      {"mmddyy", 0, 0, nullptr, nullptr, {"061587\r"}, 1, datemake(87, 6, 15), 0, 'e'},
      {"day and month name", 0, 0, nullptr, nullptr, {"15 Jun 1987\r"}, 1, datemake(87, 6, 15), 0, 'e'},
      {"day of this month", 0, 0, nullptr, nullptr, {"15\r"}, 1, datemake(87, 1, 15), 0, 'e'},
      {"relative", 0, 0, nullptr, nullptr, {"+3d\r"}, 1, datemake(87, 1, 8), 0, 'e'},
      {"lo = hi = today, +0d", jan5, jan5, nullptr, nullptr, {"+0d\r"}, 1, jan5, 0, 'e'},
      {"lo = hi = today, period", jan5, jan5, nullptr, nullptr, {".\r"}, 1, jan5, 0, 'e'},
      {"lo = hi = today, digits", jan5, jan5, nullptr, nullptr, {"010587\r"}, 1, jan5, 0, 'e'},
      {"range bounds included", jan1, dec31, nullptr, nullptr, {"123187\r"}, 1, dec31, 0, 'e'},
      {"only a lower bound", jan1, 0, nullptr, nullptr, {"010178\r", "0101\r"}, 1, jan1, 0, 'e'},
      {"refused then accepted", 0, 0, nullptr, nullptr, {"xyz\r", ".\r"}, 1, jan5, 0, 'e'},
      {"navigation key delivers the date", 0, 0, "hudlr", nullptr, {".", kDown}, 1, jan5, 0, 'd'},
      {"empty entry", 0, 0, "", nullptr, {"\r"}, 0, 77, 0, 'e'},
      {"navigation at the start", 0, 0, "hudlr", nullptr, {kUp}, 0, 77, 0, 'u'},
      {"esc", 0, 0, nullptr, nullptr, {"\x1b"}, 0, 77, 0, 's'},
      {"choice word", 0, 0, nullptr, "Now Later", {"l\r"}, 1, 77, 2, 'e'},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    queuekeys(p, c.script);
    // A marker that no row expects as a date, so a prompt that wrote indate without accepting a
    // date would show.
    indate = 77;
    ttymove(3, 20);
    int result = -1;
    // run is true only if askdate returned before the keys ran out, so a wrongly refused entry
    // stops the test here.
    ASSERT_TRUE(run([&] { result = askdate(c.lo, c.hi, c.cmds, c.choices, "date"); }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(indate, c.date);
    EXPECT_EQ(inchoice, c.choice);
    EXPECT_EQ(incmd, c.cmd);
    // Only the esc row expects the command s, so every other ending must leave the abort flag at
    // 0.
    EXPECT_EQ(ttyabort, c.cmd == 's' ? 1 : 0);
    // An explanation put up by an earlier refusal must be gone once an entry is accepted.
    EXPECT_EQ(trimmed(24), "");
    // Keys left over would also be read by the next row.
    EXPECT_EQ(p.pendingkeys(), 0u);
  }
}

TEST_F(DatePromptTest, EmptyEntryRingsNoBell) {
  keys({"\r"});
  ASSERT_TRUE(run([] { EXPECT_EQ(askdate(0, 0, "", nullptr, "date"), 0); }));
  EXPECT_EQ(bells(), 0);
}

// One refused entry and the whole text it must leave on row 24.
struct RefusalCase {
  const char* name;
  DayNumber lo, hi;
  const char* choices;
  const char* typed;
  const char* row24;
};

// The script runs out while the explanation is on row 24.
TEST_F(DatePromptTest, RefusalsExplainOnRow24) {
  const DayNumber jan5 = datemake(87, 1, 5);
  const DayNumber jan1 = datemake(87, 1, 1);
  const DayNumber dec31 = datemake(87, 12, 31);
  // The example date appears only when there is no bound; otherwise the bounds that are set are
  // named. In the lower bound row, +1m-2m goes from 5 January to 5 February and back to 5 December
  // 1986, which is before 1 January 1987.
  const RefusalCase cases[] = {
      {"not a date", 0, 0, nullptr, "xyz\r",
       "xyz? enter a valid date e.g. (010587 or 05 Jan 87 or .=today)"},
      {"day 32", 0, 0, nullptr, "32\r",
       "32? enter a valid date e.g. (010587 or 05 Jan 87 or .=today)"},
      {"with choices", 0, 0, "n q", "32\r",
       "32? enter n, q or a valid date e.g. (010587 or 05 Jan 87 or .=today)"},
      {"within a year", jan1, dec31, nullptr, "xyz\r",
       "xyz? enter a valid date  from 010187 thru 123187"},
      {"before the range", jan1, dec31, nullptr, "123186\r",
       "123186? enter a valid date  from 010187 thru 123187"},
      {"after the range", jan1, dec31, nullptr, "010188\r",
       "010188? enter a valid date  from 010187 thru 123187"},
      {"lower bound only", jan1, 0, nullptr, "+1m-2m\r", "+1m-2m? enter a valid date  from 010187"},
      {"upper bound only", 0, jan5, nullptr, "+1d\r", "+1d? enter a valid date  thru 010587"},
      {"today only", jan5, jan5, nullptr, "-1d\r", "-1d? enter a valid date  from 010587 thru 010587"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    p.type(c.typed);
    // The bell count runs on through the rows, so each row compares against its own start.
    int before = bells();
    ttymove(3, 20);
    // False means askdate was still waiting for another entry when the keys ran out.
    EXPECT_FALSE(run([&] { askdate(c.lo, c.hi, nullptr, c.choices, "date"); }));
    EXPECT_EQ(trimmed(24), c.row24);
    EXPECT_EQ(attrat(24, 1), colourbright(COL_GREEN));
    // The size of typed counts the return key, so for xyz this is column 4 + 2 = 6, the first
    // letter of "enter" after "xyz? ".
    EXPECT_EQ(attrat(24, static_cast<int>(std::string(c.typed).size()) + 2), colour(COL_LRED));
    EXPECT_EQ(bells() - before, 1);
    // Asked again in the same 31-column field.
    EXPECT_EQ(ttyrow(), 3);
    EXPECT_EQ(ttycol(), 20);
    // The refused text has been wiped from the field, leaving 30 blanks and a period in column 50.
    EXPECT_EQ(text(3, 20, 31), std::string(30, ' ') + ".");
  }
}

// The example in the explanation is built from the day set by setday, in both its forms. The first
// question mark on row 24 is the typed entry itself.
TEST_F(DatePromptTest, ExplanationUsesTheChangedToday) {
  setday(datemake(88, 1, 23));
  keys({"?\r"});
  ttymove(3, 20);
  EXPECT_FALSE(run([] { askdate(0, 0, nullptr, nullptr, "date"); }));
  EXPECT_EQ(trimmed(24), "?? enter a valid date e.g. (012388 or 23 Jan 88 or .=today)");
}

}  // namespace
