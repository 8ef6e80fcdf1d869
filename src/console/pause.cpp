// Waiting for the operator: the "press any key" pause and the poll that
// lets him pause or stop long output.
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

int ttywait(const char* helpkey) {
  helptopic = helpkey;
  const int row = ttyrow(), col = ttycol();
  ttyputc(colour(COL_CYAN), '.');
  ttymove(row, col);
  ttyrefresh();
  const int key = ttygetkey();
  if (key == KEY_ESC) {
    ttyabort = 1;
    return 1;
  }
  ttyabort = 0;
  return key;
}

int ttystopcheck() {
  if (!ttyscreen.isconsole) return 0;
  if (ttyabort) return 1;
  while (platform().keywaiting()) {
    const int key = ttyrawkey();
    const bool ext = ttyrawext();
    if ((ext && key == 59) || (!ext && (key == 27 || key == 9))) {  // F1, ESC, Tab
      ttyabort = 1;
      return 1;
    }
    if (!ext && key == ' ') {
      ttymsg24(colour(COL_LRED), "PAUSED!  Press any key to continue, ESC to stop - ");
      ttywait("dopause");
      ttyclrrow(colour(COL_LRED), 24, 1);
      ttyrefresh();
      return ttyabort;
    }
  }
  return 0;
}

}  // namespace vx
