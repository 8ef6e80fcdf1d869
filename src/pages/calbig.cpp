// The one-month calendar: one big grid of seven cells of 10 columns between
// verticals at columns 1, 12, 23, 34, 45, 56, 67 and 78, five weeks of two
// lines each (rows 7 + 3k and 8 + 3k) with separators between them.
//
// In the cell of weekday w the day stands at column x = 10 + 11w, a letter
// mark at x - 8, a call mark at x - 4, the contact's memo on the second
// line from x - 8.
#include "company/contacts.h"
#include "company/letters.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/linecodes.h"
#include "console/menus.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "console/slots.h"
#include "pages/calendar.h"
#include "pages/header.h"

namespace vx {

namespace {

const char* callmark(char status) {
  switch (status) {
    case 'b': return "Bsy";
    case 'n': return "No";
    case 'i': return "In";
  }
  return "Ok";
}

}  // namespace

void cal1show() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("1-MONTH CALENDAR");
  const CalMonth m = calmonth(monthshift);
  if (m.first != 0) {
    ttymove(4, 33);
    ttyputs(colour(COL_LCYAN), datefmt("%NN %cc%yy", m.first));
  }
  ttymove(5, 4);
  ttyputs(colour(COL_LGREEN),
          "SUNDAY     MONDAY     TUESDAY   WEDNESDAY  THURSDAY    FRIDAY    SATURDAY");
  calline(6, 1, 10, LINE_TOPLEFT, LINE_HORIZ, LINE_TEEDOWN, LINE_TOPRIGHT);
  for (int r = 7; r <= 20; ++r) {
    if ((r - 9) % 3 == 0)
      calline(r, 1, 10, LINE_TEERIGHT, LINE_HORIZ, LINE_CROSS, LINE_TEELEFT);
    else
      calline(r, 1, 10, LINE_VERT, ' ', LINE_VERT, LINE_VERT);
  }
  calline(21, 1, 10, LINE_BOTLEFT, LINE_HORIZ, LINE_TEEUP, LINE_BOTRIGHT);

  const DayNumber now = today();
  for (int d = 1; d <= m.days; ++d) {
    const DayNumber day = static_cast<DayNumber>(m.first + d - 1);
    int week, weekday;
    calplace(m, d, week, weekday);
    const int row = 7 + 3 * week;
    const int x = 10 + 11 * weekday;
    ttymove(row, x);
    ttyputs(day == now ? colourreverse() : colour(COL_GREEN), numfmt("2", d));
    const char letter = letteron(curcompany, day);
    if (letter != 0) {
      ttymove(row, x - 8);
      ttyputs(colourbright(COL_CYAN), letter == 'S' ? "Snt" : "Rcv");
    }
    const char call = callon(day);
    if (call != 0) {
      ttymove(row, x - 4);
      ttyputs(colourbright(COL_RED), callmark(call));
    }
    const int contact = contacton(curcompany, day);
    if (contact >= 0) {
      ttymove(row + 1, x - 8);
      ttyputs(colourbright(COL_GREEN), slottext(curcompany.contacts[contact].memo).c_str());
    }
  }
}

}  // namespace vx
