// The status-line clock: row 25, columns 74-80, "hh:MM" in 12-hour form
// followed by "am" or "pm", in the reverse attribute.  Drawn into the image
// at every key read; it reaches the display with the next refresh, so it
// shows the time of the last key read.
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"

namespace vx {

void ttyclock() {
  const int row = ttyrow(), col = ttycol();
  const uint8_t attr = colourreverse();
  const char* hhmm = datetimefmt("%hh:%MM", datetimenow());
  ttymove(25, 74);
  ttyputs(attr, hhmm);
  ttyputs(attr, pmflag ? "pm" : "am");
  ttymove(row, col);
}

}  // namespace vx
