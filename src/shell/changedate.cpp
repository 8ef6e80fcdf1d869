// The change of today's date (main menu item 7).
//
// Only the system's today changes: titles, calendars, new log entries and
// reports follow it, while the status-line clock and the stamps of records
// and settings keep reading the system clock.
#include "console/colours.h"
#include "console/frames.h"
#include "console/screen.h"
#include "console/dateprompt.h"
#include "dates/dates.h"
#include "shell/shell.h"

namespace vx {

namespace {

constexpr const char* kLongDate = "%w %dd %n3 %yy";

}  // namespace

void changedate() {
  ttytitle(colour(COL_CYAN), "CHANGE TODAY'S DATE");
  ttymove(3, 1);
  ttyputs(colour(COL_LCYAN), "today is now: ");
  ttyputs(colour(COL_YELLOW), datefmt(kLongDate, today()));
  ttymove(5, 1);
  ttyputs(colour(COL_LCYAN), "new date (if different):  ");
  ttyclrbelow(colour(COL_CYAN));

  // An empty command list (not none) lets Enter on the empty field through.
  if (!askdate(0, 0, "", nullptr, "date") || indate == 0) return;

  ttymove(7, 27);
  ttyputs(colour(COL_YELLOW), datefmt(kLongDate, indate));
  ttyclreol(colour(COL_CYAN));
  setday(indate);
}

}  // namespace vx
