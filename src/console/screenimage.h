// The console's screen state, shared by the screen, refresh, highlight,
// keyboard and capture files of this folder.  Not for use outside console/
// (other layers go through screen.h and keys.h); tests may read it.
//
// Everything here is 0-based: row 0..24, column 0..79, cell index
// row * 80 + col.  One instance, ttyscreen, defined in screenimage.cpp.
//
// Invariant: a cell outside its row's dirty span equals its shadow cell, so
// a refresh that visits only the dirty spans misses no change.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "platform/platform.h"

namespace vx {

constexpr int kScreenCells = kScreenRows * kScreenCols;

struct TtyScreen {
  TtyScreen();  // every row clean, no image yet
  TtyCell* image = nullptr;   // what the system drew (2000 cells)
  TtyCell* shadow = nullptr;  // what the display is known to show
  // Per row, the lowest and highest column that may differ from the
  // shadow; a clean row has lo = 80, hi = -1.
  int16_t dirtylo[kScreenRows];
  int16_t dirtyhi[kScreenRows];
  int row = 0, col = 0;  // cursor
  int lastend = 0;       // previous line-end character put: '\r', '\n' or 0
  // The one highlighted field (width 0: none) and the attribute that
  // un-highlights it.
  int hirow = 0, hicol = 0, hiwidth = 0;
  int hilo = 0;
  bool biosmode = false;  // environment variable BIOS present at open
  // The adapter ttyvideo chose.  Kept for the record: this display has no
  // text memory segment or retrace status port to use.
  bool monoadapter = false;
  unsigned screenseg = 0xB800;
  unsigned statusport = 0x3DA;
  // Settings from the settings header (ttysetoptions).  snow has no effect
  // here: there is no retrace to wait for.
  bool bells = true;
  bool snow = false;
  bool mono = false;
  bool ibmprinter = false;
  bool isconsole = false;  // standard input is a console (tested at open)
  bool lastext = false;    // last ttyrawkey read an extended key
  char32_t lastforeign = 0;  // the character of the last KEY_FOREIGN read
};

extern TtyScreen ttyscreen;

// Widens the dirty span of row to include col.
void ttywiden(int row, int col);

// Forgets what the display shows: shadow zeroed, every row dirty 0..79.
void ttyforget();

}  // namespace vx
