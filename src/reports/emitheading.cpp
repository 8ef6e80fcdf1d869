// The page header every report heading starts with, the trailer line and
// the end-of-run note on row 24.
#include <cstring>

#include "console/colours.h"
#include "console/keys.h"
#include "console/menus.h"
#include "console/screen.h"
#include "console/strutil.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "reports/output.h"
#include "storage/errtext.h"

namespace vx {

int emitheading(int attr, const char* colheads, const char* subhead) {
  if (!output.open) {
    ttytitle(attr, reporttitle);
    ttymove(3, 1);
    ttyputs(attr, colheads);
    ttyputs(attr, subhead);
    ttyputs(attr, repchar(80, '-'));
    return 0;
  }
  // The product title centred in 32 columns as the title line centres it:
  // (33 - length) / 2 blanks before it.
  char centred[64];
  const char* title = producttitle != nullptr ? producttitle : "";
  int pad = (33 - static_cast<int>(std::strlen(title))) / 2;
  if (pad < 0) pad = 0;
  std::memset(centred, ' ', static_cast<size_t>(pad));
  std::strncpy(centred + pad, title, sizeof centred - static_cast<size_t>(pad) - 1);
  centred[sizeof centred - 1] = 0;
  char date[32];
  std::strncpy(date, datefmt("%W %dd %N3 %yy", today()), sizeof date - 1);
  date[sizeof date - 1] = 0;
  emitprintf("%-24.24s%-32s%24s", reporttitle, centred, date);
  emitline();
  emitprintf("%-73sPAGE%3d", "", emitpageno());
  emitline();
  emitline();
  return 1;
}

void emittrailer(const char* title, int count) {
  emitrule();
  emitprintf("%s PRINTED:  %d", title, count);
}

void emitdone() {
  emitflush();
  ttyline(24);
  if (ttyabort) {
    ttyputs(colour(COL_LRED), "ESC pressed");
  } else if (output.failure != 0) {
    errnum = output.failure;
    ttyprintf(colour(COL_LRED), "printer error - %s",
              output.jobreason[0] != 0 ? output.jobreason : errtext());
  } else {
    ttyputs(colour(COL_LRED), "DONE");
  }
  ttyclreol(colour(COL_CYAN));
}

}  // namespace vx
