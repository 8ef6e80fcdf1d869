// Refresh: taking the changes in the image to the display.
//
// Only rows with a dirty span are visited and only cells that differ from
// the shadow are sent.  Two span rules exist.  Direct mode (the default)
// sends each differing cell of the span.  BIOS mode (environment variable
// BIOS) first narrows the span to its first and last differing cell, then
// writes runs: a run goes on over a single unchanged cell between changes
// and ends at two unchanged cells in a row (or one at column 80).  Both go
// through the platform; there is no retrace to wait for here, so the snow
// setting changes nothing.
//
// What leaves for the display is the PC cell: text bytes as they are (code
// page 437), line-drawing codes as their PC graphic characters.  A foreign
// cell goes out as its Unicode character (putforeign).
#include "console/linecodes.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

namespace {

void sendcell(int row, int col) {
  TtyScreen& s = ttyscreen;
  const int i = row * kScreenCols + col;
  const TtyCell v = s.image[i];
  s.shadow[i] = v;
  const int attr = cellattr(v);
  switch (cellkind(v)) {
    case CellKind::foreign:
      platform().putforeign(row, col, cellchar(v), static_cast<uint8_t>(attr));
      return;
    case CellKind::line:
      platform().putcell(row, col, static_cast<uint16_t>((attr << 8) | linegraphic(cellchar(v) & 0xFF)));
      return;
    case CellKind::text:
      break;
  }
  platform().putcell(row, col, pccell(v));
}

bool same(int row, int col) {
  const int i = row * kScreenCols + col;
  return ttyscreen.image[i] == ttyscreen.shadow[i];
}

// Takes the dirty span of row and marks the row clean.  Returns false for
// a clean row.  The span is kept inside the row.
bool takespan(int row, int& lo, int& hi) {
  TtyScreen& s = ttyscreen;
  lo = s.dirtylo[row];
  hi = s.dirtyhi[row];
  s.dirtylo[row] = kScreenCols;
  s.dirtyhi[row] = -1;
  if (lo < 0) lo = 0;
  if (hi > kScreenCols - 1) hi = kScreenCols - 1;
  return lo <= hi;
}

void refreshdirect(int row) {
  int lo, hi;
  if (!takespan(row, lo, hi)) return;
  for (int c = lo; c <= hi; ++c)
    if (!same(row, c)) sendcell(row, c);
}

void refreshbios(int row) {
  int lo, hi;
  if (!takespan(row, lo, hi)) return;
  while (lo <= hi && same(row, lo)) ++lo;
  while (hi >= lo && same(row, hi)) --hi;
  int c = lo;
  while (c <= hi) {
    if (same(row, c)) {  // between runs
      ++c;
      continue;
    }
    // A run: ends at an unchanged cell whose right neighbour is unchanged
    // too or lies past the last column.
    while (c <= hi) {
      if (same(row, c) && (c + 1 >= kScreenCols || same(row, c + 1))) break;
      sendcell(row, c);
      ++c;
    }
  }
}

}  // namespace

void ttyrefresh() {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr) return;
  for (int r = 0; r < kScreenRows; ++r) {
    if (s.biosmode)
      refreshbios(r);
    else
      refreshdirect(r);
  }
  platform().setcursor(s.row, s.col);
  platform().present();
}

void ttyredraw() {
  ttyforget();
  ttyrefresh();
  // The display itself may show what another program wrote over it, which
  // no shadow knows of: the platform sends everything once more.
  platform().repaintall();
}

}  // namespace vx
