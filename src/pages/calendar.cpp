// The calendars' month offset, the months they draw, the phone-log lookup
// and the month choice shared by the three calendar pages.
#include "pages/calendar.h"

#include <cstdio>

#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"

namespace vx {

// Keeps the month offset the calendar pages share and turns it into grid positions. monthpick
// changes the offset and calls the page's show routine, which can pass it to calmonth and place
// each day with calplace.
int16_t monthshift = 0;

void calreset() { monthshift = 0; }

DayNumber monthstart(int n) {
  char text[16];
  // The plus flag writes a sign even for zero: "1+0m".
  std::snprintf(text, sizeof text, "1%+dm", n);
  return dateparse(text);
}

CalMonth calmonth(int n) {
  CalMonth m;
  m.first = monthstart(n);
  if (m.first == 0) return m;
  DateParts parts;
  datesplit(m.first, parts);
  // Sunday is 6 there, and (6 + 1) % 7 makes it 0.
  m.weekday = (parts.weekday + 1) % 7;  // the library counts from Monday
  m.days = parts.monthdays[parts.month - 1];
  return m;
}

void calplace(const CalMonth& m, int d, int& week, int& weekday) {
  const int cell = m.weekday + d - 1;
  // A 31-day month starting on Saturday puts day 31 in cell 36: 36 / 7 = 5 folds to row 0, column
  // 1, left of day 1.
  week = (cell / 7) % 5;
  weekday = cell % 7;
}

void calline(int row, int col, int cellwidth, int left, int fill, int mid, int right) {
  const int cyan = colour(COL_CYAN);
  ttymove(row, col);
  ttyputc(cyan, left);
  for (int cell = 0; cell < 7; ++cell) {
    for (int i = 0; i < cellwidth; ++i) ttyputc(cyan, fill);
    ttyputc(cyan, cell < 6 ? mid : right);
  }
}

char callon(DayNumber day) {
  for (const CallEntry& e : curcompany.calls) {
    if (e.when == 0) break;
    // A zero status becomes 'o' because returning 0 means no call.
    if (static_cast<DayNumber>(e.when >> 16) == day) return e.status != 0 ? e.status : 'o';
  }
  return 0;
}

int monthpick(void (*show)()) {
  for (;;) {
    ttymsg22(colour(COL_LCYAN), "month to display (use arrow keys) :  ");
    const int key = ttywait("c_fix_cal");
    ttymove(24, 1);
    ttyclreol(colour(COL_LCYAN));
    // The result tells where the offset stands, not whether a key moved it: Enter alone at offset
    // 3 returns 1.
    if (ttyabort || key == KEY_ENTER) return monthshift != 0 ? 1 : 0;
    int step = 0;
    switch (key) {
      case KEY_RIGHT: step = 1; break;
      case KEY_LEFT: step = -1; break;
      case KEY_DOWN: step = 12; break;
      case KEY_UP: step = -12; break;
      case KEY_HOME: monthshift = 0; break;
      default:
        ttybell();
        continue;
    }
    // Checked before storing, so 55 + 12 = 67 is refused and monthshift stays 55. Home arrives
    // with step 0.
    const int to = monthshift + step;
    if (to < -kMonthShiftMax || to > kMonthShiftMax) {
      ttymsg24(colour(COL_LRED), "date out of range");
      ttybell();
      continue;
    }
    monthshift = static_cast<int16_t>(to);
    show();
  }
}

int cal6pick() { return monthpick(cal6show); }
int cal3pick() { return monthpick(cal3show); }
int cal1pick() { return monthpick(cal1show); }

}  // namespace vx
