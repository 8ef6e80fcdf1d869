// The highlighted field, and saving and restoring rectangles of the image.
//
// Rows and columns are 1-based in the routines; one field at most is
// highlighted at a time, and recolouring keeps the characters.
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

namespace {

// Sets the attribute of width cells from (row0, col0), 0-based, and widens
// the row's span.  REQUIRES: the cells lie inside the row.
void recolour(int attr, int row0, int col0, int width) {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr || width <= 0) return;
  TtyCell* cells = s.image + row0 * kScreenCols;
  for (int c = col0; c < col0 + width; ++c) cells[c] = withattr(cells[c], attr);
  ttywiden(row0, col0);
  ttywiden(row0, col0 + width - 1);
}

}  // namespace

void ttyhilite(int hi, int lo, int row, int col, int width) {
  TtyScreen& s = ttyscreen;
  if (width < 0)
    width = 0;
  else if (width <= 1)
    width = 2;
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
  if (col + width - 1 > kScreenCols) width = kScreenCols - col + 1;
  if (s.hiwidth > 0) recolour(lo, s.hirow, s.hicol, s.hiwidth);
  s.hirow = row - 1;
  s.hicol = col - 1;
  s.hiwidth = width;
  s.hilo = lo;
  recolour(hi, s.hirow, s.hicol, s.hiwidth);
}

void ttyunhilite() { ttyhilite(ttyscreen.hilo, ttyscreen.hilo, 1, 1, -1); }

void ttysave(TtyCell* buf, int row, int col, int nrows, int ncols) {
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) buf[r * ncols + c] = ttycellof(row + r, col + c);
}

void ttyrestore(const TtyCell* buf, int row, int col, int nrows, int ncols) {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr) return;
  for (int r = 0; r < nrows; ++r) {
    const int r0 = row - 1 + r;
    if (r0 < 0 || r0 >= kScreenRows) continue;
    for (int c = 0; c < ncols; ++c) {
      const int c0 = col - 1 + c;
      if (c0 < 0 || c0 >= kScreenCols) continue;
      s.image[r0 * kScreenCols + c0] = buf[r * ncols + c];
      ttywiden(r0, c0);
    }
  }
}

TtyCell ttycellof(int row, int col) {
  const TtyScreen& s = ttyscreen;
  if (s.image == nullptr || row < 1 || row > kScreenRows || col < 1 || col > kScreenCols)
    return 0;
  return s.image[(row - 1) * kScreenCols + (col - 1)];
}

uint16_t ttycell(int row, int col) { return pccell(ttycellof(row, col)); }

}  // namespace vx
