// The six-month and three-month calendars: small grids of 22 columns, three
// side by side from columns 3, 30 and 57.
//
// Grid lines are the console's line-drawing codes (linecodes.h).  A day of
// weekday w sits in columns block + 1 + 3w and block + 2 + 3w.
#include "company/contacts.h"
#include "company/letters.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/linecodes.h"
#include "console/menus.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "pages/calendar.h"
#include "pages/header.h"

namespace vx {

namespace {

constexpr int kBlocks[3] = {3, 30, 57};
constexpr int kBlink = 0x80;

// The month's name, the weekday heading and the top line of a block whose
// name is on row namerow; the top line is on namerow + 2.
void blockhead(const CalMonth& m, int col, int namerow) {
  if (m.first != 0) {
    ttymove(namerow, col + 5);
    ttyputs(colour(COL_LCYAN), datefmt("%NN %cc%yy", m.first));
  }
  ttymove(namerow + 1, col + 1);
  ttyputs(colour(COL_LGREEN), "Su Mo Tu We Th Fr Sa");
  calline(namerow + 2, col, 2, LINE_TOPLEFT, LINE_HORIZ, LINE_TEEDOWN, LINE_TOPRIGHT);
}

void bottom(int row, int col) { calline(row, col, 2, LINE_BOTLEFT, LINE_HORIZ, LINE_TEEUP, LINE_BOTRIGHT); }
void weekline(int row, int col) { calline(row, col, 2, LINE_VERT, ' ', LINE_VERT, LINE_VERT); }
void separator(int row, int col) { calline(row, col, 2, LINE_TEERIGHT, LINE_HORIZ, LINE_CROSS, LINE_TEELEFT); }

// One month of the six-month page: name on namerow, five week rows from
// namerow + 3, bottom line on namerow + 8.
void sixblock(int offset, int col, int namerow) {
  const CalMonth m = calmonth(offset);
  blockhead(m, col, namerow);
  for (int w = 0; w < 5; ++w) weekline(namerow + 3 + w, col);
  bottom(namerow + 8, col);
  const DayNumber now = today();
  for (int d = 1; d <= m.days; ++d) {
    const DayNumber day = static_cast<DayNumber>(m.first + d - 1);
    int attr = colour(COL_CYAN);
    if (contacton(curcompany, day) >= 0)
      attr = colour(COL_LCYAN) | kBlink;
    else if (day == now)
      attr = colourreverse();
    else if (callon(day) != 0 || letteron(curcompany, day) != 0)
      attr = colourbright(COL_RED);
    int week, weekday;
    calplace(m, d, week, weekday);
    ttymove(namerow + 3 + week, col + 1 + 3 * weekday);
    ttyputs(attr, numfmt("2", d));
  }
}

// One month of the three-month page: rows 4-21, three rows a week.
void threeblock(int offset, int col) {
  const CalMonth m = calmonth(offset);
  blockhead(m, col, 4);
  for (int r = 7; r <= 20; ++r) {
    if ((r - 9) % 3 == 0)
      separator(r, col);
    else
      weekline(r, col);
  }
  bottom(21, col);
  const DayNumber now = today();
  for (int d = 1; d <= m.days; ++d) {
    const DayNumber day = static_cast<DayNumber>(m.first + d - 1);
    int attr = colour(COL_GREEN);
    if (contacton(curcompany, day) >= 0)
      attr = colour(COL_LCYAN) | kBlink;
    else if (day == now)
      attr = colourreverse();
    int week, weekday;
    calplace(m, d, week, weekday);
    const int row = 7 + 3 * week;
    const int at = col + 1 + 3 * weekday;
    ttymove(row, at);
    ttyputs(attr, numfmt("2", d));
    const char letter = letteron(curcompany, day);
    const char call = callon(day);
    if (letter != 0) {
      ttymove(row + 1, at);
      ttyputc(colourbright(COL_CYAN), letter == 'S' ? 'S' : 'R');
    } else if (call != 0) {
      const bool known = call == 'b' || call == 'n' || call == 'i' || call == 'o';
      ttymove(row + 1, at);
      ttyputc(colourbright(COL_RED), known ? call : 'o');
    }
  }
}

}  // namespace

void cal6show() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("6-MONTH CALENDAR");
  for (int j = 0; j < 3; ++j) {
    sixblock(monthshift - 3 + j, kBlocks[j], 4);
    sixblock(monthshift + j, kBlocks[j], 13);
  }
}

void cal3show() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("3-MONTH CALENDAR");
  for (int j = 0; j < 3; ++j) threeblock(monthshift - 1 + j, kBlocks[j]);
}

}  // namespace vx
