// The date prompt, askdate, and its result indate.
//
// The field is 31 columns at the cursor.  A refused date is explained on
// row 24 with the forms the operator may type (today's date in two of them)
// or the range the date must lie in.
#include "console/dateprompt.h"

#include "console/colours.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace vx {

DayNumber indate = 0;

namespace {

// Row 24 after a refused date, following badinput's echo of the text.
void explain(DayNumber lo, DayNumber hi, const char* choices) {
  int red = colour(COL_LRED);
  badenter(red, choices);
  ttyputs(red, "a valid date ");
  if (lo == 0 && hi == 0) {
    ttyprintf(red, "e.g. (%s", datefmt("%mm%dd%yy", today()));
    ttyprintf(red, " or %s", daystr(today()));
    ttyputs(red, " or .=today)");
    return;
  }
  if (lo != 0) ttyprintf(red, " from %s", datefmt("%mm%dd%yy", lo));
  if (hi != 0) ttyprintf(red, " thru %s", datefmt("%mm%dd%yy", hi));
}

}  // namespace

int askdate(DayNumber lo, DayNumber hi, const char* cmds, const char* choices,
            const char* helpkey) {
  int row = ttyrow();
  int col = ttycol();
  for (;;) {
    if (ttyedit(row, col, 31, cmds, choices, helpkey) == 0) return 0;
    if (inchoice != 0) return 1;
    indate = dateparse(inbuf);
    if (indate != 0 && (lo == 0 || indate >= lo) && (hi == 0 || indate <= hi)) return 1;
    explain(lo, hi, choices);
  }
}

}  // namespace vx
