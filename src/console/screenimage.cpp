// The screen image: cursor, putting characters, blanking.
//
// Public routines take 1-based rows and columns; the state in ttyscreen is
// 0-based.  Everything here writes the image only and widens dirty spans;
// ttyrefresh (refresh.cpp) takes the changes to the display.
#include <cstdarg>
#include <cstdio>

#include "console/linecodes.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

TtyScreen::TtyScreen() {
  for (int r = 0; r < kScreenRows; ++r) {
    dirtylo[r] = kScreenCols;
    dirtyhi[r] = -1;
  }
}

TtyScreen ttyscreen;

namespace {

// Stores cell at the cursor and widens its span.
void storecell(TtyCell cell) {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr) return;
  s.image[s.row * kScreenCols + s.col] = cell;
  ttywiden(s.row, s.col);
}

// An ordinary character: stored, then the cursor advances unless it is in
// the last column, which absorbs any overflow.
void putplain(TtyCell cell) {
  storecell(cell);
  if (ttyscreen.col < kScreenCols - 1) ++ttyscreen.col;
}

TtyCell textcell(int attr, int ch) { return makecell(CellKind::text, ch & 0xFF, attr); }

void message(int row, int attr, const char* s) {
  ttymove(row, 1);
  ttyputs(attr, s);
  ttyclreol(attr);
}

}  // namespace

void ttywiden(int row, int col) {
  TtyScreen& s = ttyscreen;
  if (col < s.dirtylo[row]) s.dirtylo[row] = static_cast<int16_t>(col);
  if (col > s.dirtyhi[row]) s.dirtyhi[row] = static_cast<int16_t>(col);
}

void ttyforget() {
  TtyScreen& s = ttyscreen;
  if (s.shadow != nullptr)
    for (int i = 0; i < kScreenCells; ++i) s.shadow[i] = 0;
  for (int r = 0; r < kScreenRows; ++r) {
    s.dirtylo[r] = 0;
    s.dirtyhi[r] = kScreenCols - 1;
  }
}

void ttymove(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
  ttyscreen.row = row - 1;
  ttyscreen.col = col - 1;
}

void ttyline(int row) { ttymove(row, 1); }
int ttyrow() { return ttyscreen.row + 1; }
int ttycol() { return ttyscreen.col + 1; }

void ttyputc(int attr, int ch) {
  TtyScreen& s = ttyscreen;
  if (islinecode(ch)) {
    s.lastend = 0;
    putplain(makecell(CellKind::line, ch & 0xFF, attr));
    return;
  }
  ch &= 0xFF;
  if (ch == '\n' || ch == '\r') {
    const int other = ch == '\n' ? '\r' : '\n';
    if (s.lastend == other) {  // second half of a CR LF / LF CR pair
      s.lastend = 0;
      return;
    }
    s.lastend = ch;
    if (s.row < kScreenRows - 1) {
      ++s.row;
      s.col = 0;
    }
    return;
  }
  s.lastend = 0;
  if (ch == '\t') {
    const int stop = (s.col / 8 + 1) * 8;
    if (stop > kScreenCols - 1) return;  // would pass column 80
    while (s.col < stop) putplain(textcell(attr, ' '));
    return;
  }
  if (ch == '\b') {
    if (s.col == 0) return;
    --s.col;
    storecell(textcell(attr, ' '));
    return;
  }
  putplain(textcell(attr, ch));
}

void ttyputforeign(int attr, char32_t u) {
  ttyscreen.lastend = 0;
  putplain(makecell(CellKind::foreign, u, attr));
}

void ttyputs(int attr, const char* s) {
  for (; *s != '\0'; ++s) ttyputc(attr, static_cast<unsigned char>(*s));
}

void ttyprintf(int attr, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  ttyputs(attr, buf);
}

void ttyblank(int attr, int n) {
  const int row = ttyscreen.row, col = ttyscreen.col;
  for (int i = 0; i < n; ++i) ttyputc(attr, ' ');
  ttyscreen.row = row;
  ttyscreen.col = col;
}

void ttymsg22(int attr, const char* s) { message(22, attr, s); }
void ttymsg23(int attr, const char* s) { message(23, attr, s); }
void ttymsg24(int attr, const char* s) { message(24, attr, s); }

void ttyclrrow(int attr, int row, int col) {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr || row < 1 || row > kScreenRows) return;
  if (col < 1) col = 1;
  if (col > kScreenCols) return;
  const TtyCell blank = textcell(attr, ' ');
  TtyCell* cells = s.image + (row - 1) * kScreenCols;
  for (int c = col - 1; c < kScreenCols; ++c) cells[c] = blank;
  ttywiden(row - 1, col - 1);
  ttywiden(row - 1, kScreenCols - 1);
}

void ttyclreol(int attr) { ttyclrrow(attr, ttyrow(), ttycol()); }

void ttyclrbelow(int attr) {
  ttyclreol(attr);
  for (int r = ttyrow() + 1; r <= 23; ++r) ttyclrrow(attr, r, 1);
}

void ttyclear(int attr) {
  ttymove(1, 1);
  ttyclrbelow(attr);
}

void ttyclrmsg(int attr) {
  ttyclrrow(attr, 22, 1);
  ttyclrrow(attr, 23, 1);
}

}  // namespace vx
