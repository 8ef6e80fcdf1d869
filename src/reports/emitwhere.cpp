// The destination dialog and the opening of a destination.
//
// Row 3 reads "Output destination (Screen Printer Capturefile):  "; the
// operator types s, p or c, or moves the highlighted word with Left and
// Right and takes it with Enter.  A capture file name is asked on row 5.
#include <cstring>

#include "console/colours.h"
#include "console/keys.h"
#include "console/lineedit.h"
#include "console/menus.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "platform/errnum.h"
#include "platform/platform.h"
#include "reports/emitdevice.h"
#include "reports/output.h"

namespace vx {

namespace {

struct Choice {
  int destination;
  int col;  // of its word on row 3
  int len;
};
constexpr Choice kChoices[3] = {{DEST_SCREEN, 21, 6}, {DEST_PRINTER, 28, 7}, {DEST_CAPTURE, 36, 11}};

uint8_t reverse(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

void hilite(int choice) {
  ttyhilite(reverse(colour(COL_CYAN)), colour(COL_LCYAN), 3, kChoices[choice].col,
            kChoices[choice].len);
}

// The printer chosen: its status until it is ready or the operator gives
// up, then the setup string.  Returns 1 when it may be used.
int openprinter() {
  while (emitprintercheck(platform().printerstatus(emitprinter))) {
  }
  if (ttyabort) return 0;
  output.spooled = platform().printerspools(emitprinter) ? 1 : 0;
  if (!emitprintersetup()) return 0;
  output.printerjob = 1;
  return 1;
}

// Opens destination d.  Returns 1 when it is open.
int opendestination(int attr, int d) {
  emitclose();
  output.attr = static_cast<uint8_t>(attr);
  output.destination = static_cast<int16_t>(d);
  output.spooled = 0;
  output.toscreen = d == DEST_SCREEN;
  if (d == DEST_CAPTURE && !emitcaptureopen()) return 0;
  if (d == DEST_PRINTER && !openprinter()) return 0;
  errnum = 0;
  output.open = 1;
  return 1;
}

}  // namespace

int emitwhere(int attr, const char* title) {
  ttytitle(attr, title);
  int choice = 0;
  for (;;) {
    ttymove(3, 1);
    ttyputs(colour(COL_LCYAN), "Output destination (");
    ttyclrbelow(attr);
    hilite(choice);
    showchoices("Screen Printer Capturefile", choice);
    ttyputs(colour(COL_LCYAN), "):  ");
    const int n = askletter("lr", "s p c", "emit_where");
    if (ttyabort) return -1;
    if (n > 0) {
      choice = n - 1;
      hilite(choice);
    } else if (incmd == 'l') {
      choice = (choice + 2) % 3;
      continue;
    } else if (incmd == 'r') {
      choice = (choice + 1) % 3;
      continue;
    } else if (incmd != 'e') {
      continue;
    }
    const int d = kChoices[choice].destination;
    bool opened = false;
    for (;;) {
      ttyline(5);
      ttyclrbelow(colour(COL_LCYAN));
      if (d == DEST_CAPTURE) {
        ttyputs(colour(COL_LCYAN), "capture file name:  ");
        if (!askstr(kCaptureNameMax + 1, "", nullptr, "capname")) break;
        std::strncpy(output.capname, inbuf, kCaptureNameMax);
        output.capname[kCaptureNameMax] = 0;
        ttymsg24(attr, "redirecting print output - ");
        ttyrefresh();
        if (opendestination(attr, d)) {
          opened = true;
          break;
        }
        continue;
      }
      if (d == DEST_PRINTER) {
        ttymsg24(attr, "redirecting print output - ");
        ttyrefresh();
      }
      opened = opendestination(attr, d) != 0;
      break;
    }
    if (!opened) continue;
    ttymsg24(attr, "");
    return 0;
  }
}

}  // namespace vx
