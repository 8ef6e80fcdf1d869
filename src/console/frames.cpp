// The title line that heads every screen (ttytitle) and frames (drawbox).
//
// Rows and columns are 1-based.  Frames are drawn with the console's own
// line-drawing codes (linecodes.h), which it translates on the way out.
#include <cstring>

#include "console/colours.h"
#include "console/frames.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "dates/dates.h"

namespace vx {

const char* producttitle = "VELDRIX";

void ttytitle(int attr, const char* title) {
  ttyclear(attr);
  ttymove(1, 1);
  ttyputs(colour(COL_LCYAN), title != nullptr ? title : "");
  const char* product = producttitle != nullptr ? producttitle : "";
  ttymove(1, (81 - static_cast<int>(std::strlen(product))) / 2);
  ttyputs(colour(COL_YELLOW), product);
  ttymove(1, 61);
  ttyprintf(colour(COL_LCYAN), "%20s", datefmt("%W %dd %N3 %yy", today()));
}

namespace {

// The characters of one kind of frame.
struct FrameChars {
  int topleft, topright, bottomleft, bottomright, horizontal, vertical;
};
constexpr FrameChars kSingle = {LINE_TOPLEFT, LINE_TOPRIGHT, LINE_BOTLEFT,
                                LINE_BOTRIGHT, LINE_HORIZ,   LINE_VERT};
constexpr FrameChars kDouble = {DLINE_TOPLEFT, DLINE_TOPRIGHT, DLINE_BOTLEFT,
                                DLINE_BOTRIGHT, DLINE_HORIZ,   DLINE_VERT};

// Puts ch at (row, col) when that cell is on the screen.
void putat(int attr, int row, int col, int ch) {
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  ttymove(row, col);
  ttyputc(attr, ch);
}

// One horizontal line of the frame: a corner, width - 1 horizontals, a corner.
void frameline(int attr, int row, int col, int width, int left, int mid, int right) {
  putat(attr, row, col, left);
  for (int i = 1; i < width; ++i) putat(attr, row, col + i, mid);
  putat(attr, row, col + width, right);
}

}  // namespace

void drawbox(int attr, int row, int col, int height, int width, int dbl) {
  const FrameChars& f = dbl ? kDouble : kSingle;
  frameline(attr, row, col, width, f.topleft, f.horizontal, f.topright);
  frameline(attr, row + height, col, width, f.bottomleft, f.horizontal, f.bottomright);
  for (int r = row + 1; r < row + height; ++r) {
    putat(attr, r, col, f.vertical);
    putat(attr, r, col + width, f.vertical);
  }
}

}  // namespace vx
