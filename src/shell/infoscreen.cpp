// The information window (F10): a framed box over rows 7-17, columns 7-68,
// with a few lines about the product, opened over whatever screen is up and
// closed by one key, after which the cells it covered are put back.
#include <new>

#include "console/colours.h"
#include "console/keys.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "shell/intro.h"

namespace vx {

const char* const infolines[] = {
    "VELDRIX 1.0 - companies, contacts, calls and letters",
    "Release of 23 Jan 88",
    "One keyboard, one screen, every dealing with a customer",
    "F1 shows help for the question you are at",
    "F2 saves the screen to screen.sav",
    "F3/F4 dial phone 1/2 and F9 logs a call on company pages",
    "ESC at the start of a field leaves the screen",
    nullptr,
};

namespace {

constexpr int kTop = 7;
constexpr int kLeft = 7;
constexpr int kRows = 11;       // rows 7-17
constexpr int kCols = 62;       // columns 7-68
constexpr int kInner = 60;      // between the two side lines
constexpr int kSeparator = 15;  // divider above the prompt row
constexpr int kMaxLines = 7;    // rows 8-14

void frameline(int attr, int row, int left, int fill, int right) {
  ttymove(row, kLeft);
  ttyputc(attr, left);
  for (int i = 0; i < kInner; ++i) ttyputc(attr, fill);
  ttyputc(attr, right);
}

int lineattr(int i) {
  if (i <= 2) return colour(COL_LGREEN);
  if (i == 3) return colour(COL_LRED);
  return colour(COL_YELLOW);
}

}  // namespace

void infoscreen() {
  TtyCell* saved = new (std::nothrow) TtyCell[kRows * kCols];
  if (saved == nullptr) {
    ttymsg23(colour(COL_LRED), "No info available");
    ttyrefresh();
    return;
  }
  ttysave(saved, kTop, kLeft, kRows, kCols);

  const int attr = colour(COL_LMAGENTA);
  frameline(attr, kTop, DLINE_TOPLEFT, DLINE_HORIZ, DLINE_TOPRIGHT);
  frameline(attr, kTop + kRows - 1, DLINE_BOTLEFT, DLINE_HORIZ, DLINE_BOTRIGHT);
  for (int r = kTop + 1; r < kTop + kRows - 1; ++r) frameline(attr, r, DLINE_VERT, ' ', DLINE_VERT);
  frameline(attr, kSeparator, DLINE_TEERIGHT, DLINE_HORIZ, DLINE_TEELEFT);

  for (int i = 0; i < kMaxLines && infolines[i] != nullptr && infolines[i][0] != 0; ++i) {
    ttymove(kTop + 1 + i, kLeft + 2);
    ttyputs(lineattr(i), infolines[i]);
  }
  ttymove(kSeparator + 1, kLeft + 2);
  ttyputs(colour(COL_LCYAN), "Press any key to continue - ");
  ttyrefresh();

  int key = 0;
  ttybioskey(key);

  ttyrestore(saved, kTop, kLeft, kRows, kCols);
  delete[] saved;
}

}  // namespace vx
