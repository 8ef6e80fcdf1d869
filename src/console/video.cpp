// Choosing the display adapter and colour scheme, and the settings the
// console takes from the settings header.
//
// Video mode 7 is the monochrome adapter, 3 the 80-column colour one; any
// other mode is switched to 3.  The monochrome setting forces the
// monochrome scheme on either adapter.
#include "console/colours.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

void ttyvideo() {
  TtyScreen& s = ttyscreen;
  int mode = platform().videomode();
  if (mode != 7 && mode != 3) {
    platform().setvideomode(3);
    mode = 3;
  }
  s.monoadapter = mode == 7;
  s.screenseg = s.monoadapter ? 0xB000 : 0xB800;
  s.statusport = s.monoadapter ? 0x3BA : 0x3DA;
  colourselect(s.monoadapter || s.mono);
}

void ttysetoptions(bool bells, bool snow, bool mono, bool ibmprinter) {
  TtyScreen& s = ttyscreen;
  s.bells = bells;
  s.snow = snow;
  s.mono = mono;
  s.ibmprinter = ibmprinter;
}

bool ttybiosmode() { return ttyscreen.biosmode; }

}  // namespace vx
