// Positioned strings, drawlabels, setfields and nextfield.
#include <string>
#include <vector>

#include "console/labels.h"
#include "console/lineedit.h"
#include "console/toolkitfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

// A label starts with two digits of row and two of column, and its text follows. The field column
// is the label's column plus the text length, trailing blanks included: "0503COMPANY:  " has 10
// characters of text, so 3 + 10 gives 13. A bad row leaves the column usable, while a bad column
// still has the text length added, so "05y3AB" gives -1 + 2 = 1.
TEST(Labels, RowColumnAndFieldColumn) {
  struct {
    const char* label;
    int row, col, fieldcol;
  } cases[] = {
      {"0503COMPANY:  ", 5, 3, 13},
      {"05141.  Company Menu", 5, 14, 30},
      {"1203", 12, 3, 3},          // no text: the field starts at the column
      {"x503COMPANY:  ", -1, 3, 13},
      {"0x03COMPANY:  ", -1, 3, 13},
      {"05y3AB", 5, -1, 1},        // a bad column counts as -1
      {"051", 5, -1, -1},          // shorter than its position
      {"0", -1, -1, -1},
      {"", -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Labels are numbered from 1, so the case under test sits second, behind a filler whose
    // position would show up if the index were off by one.
    const char* table[] = {"0101first", c.label, nullptr};
    EXPECT_EQ(labelrow(table, 2), c.row);
    EXPECT_EQ(labelcol(table, 2), c.col);
    EXPECT_EQ(labelfieldcol(table, 2), c.fieldcol);
  }
}

using LabelsScreen = ToolkitTest;

TEST_F(LabelsScreen, DrawlabelsPutsEachTextAtItsPlace) {
  const char* labels[] = {"0503COMPANY:  ", "0540PHONE: ", "xx01lost", "2501status", nullptr};
  // The cursor is parked on a row with no label, so a label drawn at the cursor would show on row
  // 12.
  ttymove(12, 12);
  drawlabels(colour(COL_LCYAN), nullptr, labels);
  EXPECT_EQ(text(5, 3, 10), "COMPANY:  ");
  EXPECT_EQ(attrat(5, 3), colour(COL_LCYAN));
  EXPECT_EQ(text(5, 40, 6), "PHONE:");
  EXPECT_EQ(trimmed(25).substr(0, 6), "status");
  // A label without a place is not drawn at the cursor or anywhere else.
  EXPECT_EQ(trimmed(12), "");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(r).find("lost"), std::string::npos) << r;
}

// With a title the screen is cleared as well, so the old text on row 8 must be gone afterwards.
TEST_F(LabelsScreen, DrawlabelsWithTitleDrawsTheTitleLineFirst) {
  ttymove(8, 1);
  ttyputs(colour(COL_CYAN), "old text");
  const char* labels[] = {"0503NAME: ", nullptr};
  drawlabels(colour(COL_LCYAN), "COMPANY MENU", labels);
  EXPECT_EQ(text(1, 1, 12), "COMPANY MENU");
  EXPECT_EQ(trimmed(8), "");
  EXPECT_EQ(text(5, 3, 5), "NAME:");
}

// A page of nine fields on five rows (field columns in brackets):
//   row 3: 1 [10]          2 [48]
//   row 4: 3 [10]          4 [49]
//   row 5: 5 [12]
//   row 6:        6 [30]
//   row 7: 7 [10]  8 [30]  9 [52]
// Up and Down count a field within 2 columns as above or below: 5 is below
// 3 and above 7, but 9 is not below 4.
const char* page[] = {"0303NAME:  ", "0340PHONE:  ", "0403CITY:  ", "0441STATE:  ",
                      "0503ZIP:     ", "0623MEMO:  ", "0703A:     ", "0723B:     ",
                      "0743C:       ", nullptr};

TEST(Fields, SetfieldsTakesRowAndFieldColumn) {
  setfields(page);
  const int want[][2] = {{3, 10}, {3, 48}, {4, 10}, {4, 49}, {5, 12},
                         {6, 30}, {7, 10}, {7, 30}, {7, 52}};
  // FieldPos is filled from slot 1, hence the i - 1 into the zero-based table of expected places.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(FieldPos[i].row, want[i - 1][0]) << i;
    EXPECT_EQ(FieldPos[i].col, want[i - 1][1]) << i;
  }
}

TEST(Fields, SetfieldsStopsAt99) {
  std::vector<std::string> texts;
  for (int i = 0; i < 120; ++i) texts.push_back("0101" + std::string(i % 60, 'x'));
  // The pointers are taken only once texts is complete, because a growing vector may move its
  // strings and leave earlier c_str() results dangling.
  std::vector<const char*> labels;
  for (const auto& t : texts) labels.push_back(t.c_str());
  labels.push_back(nullptr);
  setfields(labels.data());
  // Slot 99 holds the label made with i = 98, whose text is 98 % 60 = 38 long: column 39. Its
  // neighbours differ by one column, so a shifted index would fail.
  EXPECT_EQ(FieldPos[99].col, 1 + 98 % 60);
}

// Up and Down take the nearest field above or below within 2 columns, else the previous or next
// field in number order: Up from 9 finds nothing near column 52 and goes to 8. Left, Right and
// Enter follow number order, and both directions wrap round. An unknown command stays put.
TEST(Fields, NextfieldMovesAroundAPage) {
  setfields(page);
  struct {
    char cmd;
    int from, to;
  } cases[] = {
      {'e', 3, 4}, {'e', 9, 1},
      {'s', 5, 0},
      {'h', 5, 1}, {'h', 1, 1},
      {'u', 1, 9}, {'u', 3, 1}, {'u', 4, 2}, {'u', 2, 1}, {'u', 6, 5},
      {'u', 7, 5}, {'u', 8, 6}, {'u', 9, 8},
      {'d', 9, 1}, {'d', 1, 3}, {'d', 2, 4}, {'d', 3, 5}, {'d', 4, 5},
      {'d', 5, 7}, {'d', 6, 8}, {'d', 8, 9},
      {'l', 1, 9}, {'l', 2, 1}, {'l', 4, 3}, {'l', 5, 4}, {'l', 7, 6}, {'l', 9, 8},
      {'r', 9, 1}, {'r', 1, 2}, {'r', 2, 3}, {'r', 5, 6}, {'r', 6, 7}, {'r', 7, 8},
      {'r', 8, 9},
      {'x', 6, 6}, {0, 6, 6},
  };
  for (const auto& c : cases) {
    incmd = c.cmd;
    EXPECT_EQ(nextfield(c.from, 9), c.to) << "'" << c.cmd << "' from " << c.from;
  }
}

TEST(Fields, NextfieldOnAOneFieldPage) {
  const char* one[] = {"0503NAME:  ", nullptr};
  setfields(one);
  // The std::string keeps the literal's terminating zero out of the loop.
  for (char cmd : std::string("ehudlr")) {
    incmd = cmd;
    EXPECT_EQ(nextfield(1, 1), 1) << cmd;
  }
  incmd = 's';
  EXPECT_EQ(nextfield(1, 1), 0);
}

}  // namespace
