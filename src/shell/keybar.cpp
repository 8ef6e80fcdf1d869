// The key bar of the status line: row 25, columns 1-73, in the reverse
// attribute.  Columns 74-80 belong to the clock the console draws.
//
// A display of 24 rows shows rows 1-24 and leaves the status line out: the
// bar is still drawn (a window grown to 25 rows shows it at its repaint),
// and the start-up says once that it is hidden.
#include "console/colours.h"
#include "console/screen.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace vx {

namespace {

// Both forms fill columns 1-73 exactly: 12 + 55 + 6 and 2 + 70 + 1.
constexpr const char* kShortBar = "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info ";
constexpr const char* kLongBar =
    "ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info";

}  // namespace

void keybar(int form) {
  ttymove(25, 1);
  if (form == 0)
    ttyprintf(colourreverse(), "%12s%55s      ", "", kShortBar);
  else
    ttyprintf(colourreverse(), "  %70s ", kLongBar);
}

void keybarnotice() {
  if (platform().shownrows() >= kScreenRows) return;
  ttymsg24(colour(COL_LRED), "24 rows: the key bar is hidden - F1 lists the keys");
}

}  // namespace vx
