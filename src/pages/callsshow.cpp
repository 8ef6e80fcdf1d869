// Drawing the phone log page.
#include "company/record.h"
#include "console/colours.h"
#include "console/menus.h"
#include "console/screen.h"
#include "console/slots.h"
#include "dates/dates.h"
#include "pages/calls.h"
#include "pages/header.h"
#include "phone/phone.h"

namespace vx {

namespace {

// Each text is padded to six characters, so a redraw after an edit covers the old one: "OK    "
// wipes every letter of "INCALL". Any letter but b, n and i, a zero byte included, reads as OK.
const char* callstatus(char status) {
  switch (status) {
    case 'b':
      return "BUSY  ";
    case 'n':
      return "NOANS ";
    case 'i':
      return "INCALL";
    default:
      return "OK    ";
  }
}

void putat(int row, int col, int colourindex, const char* text) {
  ttymove(row, col);
  ttyputs(colour(colourindex), text);
}

}  // namespace

void callsrow(int k) {
  if (k < 0 || k >= kCallDepth) return;
  const CallEntry& call = curcompany.calls[k];
  const uint32_t when = call.when;
  if (when == 0) return;
  const int row = 6 + k;
  putat(row, 3, COL_GREEN, datetimefmt("%dd %n3 %yy", when));
  // The zeroed fourth byte keeps the text terminated even when all three letters are copied.
  char weekday[4] = {};
  const char* w = datetimefmt("%ww", when);
  for (int i = 0; i < 3 && w[i] != 0; ++i) weekday[i] = w[i];
  putat(row, 13, COL_MAGENTA, weekday);
  putat(row, 18, COL_BROWN, datetimefmt("%hh:%MM", when));
  // Written at the cursor, right behind the time, with no move of its own; pmflag is read in a
  // separate statement so that the formatting call has finished first.
  ttyputs(colour(COL_BROWN), pmflag ? "pm" : "am");
  putat(row, 27, COL_RED, callstatus(call.status));
  const int elapsed = call.elapsed;
  // Eight spaces match the width of "00:01:05", so a duration cleared by a change of status also
  // disappears from the screen.
  putat(row, 35, COL_GREEN, elapsed != 0 ? elapsedtext(elapsed) : "        ");
  ttymove(row, 45);
  ttyblank(colour(COL_LCYAN), 30);
  ttyputs(colour(k == 0 ? COL_WHITE : COL_LCYAN), slottext(call.message).c_str());
}

void callsshow() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("PHONE LOG");
  putat(4, 1, COL_LCYAN, "  DATE           TIME     STATUS  ELAPSED   MESSAGE");
  drawbox(colour(COL_CYAN), 5, 1, 16, 75, 1);
  // Rows come after the frame; the 15 entries fill rows 6 to 20, inside its edges on rows 5 and
  // 21.
  for (int k = 0; k < kCallDepth; ++k) callsrow(k);
}

}  // namespace vx
