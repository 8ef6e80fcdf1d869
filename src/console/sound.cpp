// The error bell and the alert tone.  Durations are ticks of the 18.2 Hz
// system clock; the divisor is the speaker timer's (1193182 Hz / divisor).
#include "console/colours.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

void ttybell() {
  if (ttyscreen.bells) platform().tone(18000, 3);  // about 66 Hz
}

void ttyalert() {
  if (ttyscreen.bells) platform().tone(8000, 2);  // about 149 Hz
}

void ttyerror() {
  ttybell();
  ttymove(24, 1);
  ttyclreol(colour(COL_CYAN));
}

}  // namespace vx
