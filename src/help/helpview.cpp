// The help window: pages through one help text over rows 7-22, columns
// 22-79, and puts back what it covered.
//
// Window layout (1-based rows and columns): a double frame with its top on
// row 7 and its bottom on row 22, verticals in columns 22 and 79; text lines
// on rows 8-19 from column 24, at most 54 characters each; a divider across
// row 20; the viewer's own prompts at (21,24).  Those prompts wait with no
// help key, so F1 there only says "No help available".
#include <cstring>
#include <memory>
#include <new>

#include "console/colours.h"
#include "console/keys.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "help/help.h"
#include "help/helpfile.h"

namespace vx {

namespace {

constexpr int kTop = 7, kBottom = 22, kLeft = 22, kRight = 79;
constexpr int kRows = kBottom - kTop + 1;   // 16
constexpr int kCols = kRight - kLeft + 1;   // 58
constexpr int kFirstLine = 8;               // first text row
constexpr int kPageEnd = 20;                // row after the 12 text rows: the divider
constexpr int kPromptRow = 21;
constexpr int kTextCol = 24;
constexpr int kShownMax = 54;

// One row of the frame: left character, inside, right character.
void framerow(int row, int left, int fill, int right) {
  const int a = colour(COL_LBLUE);
  ttymove(row, kLeft);
  ttyputc(a, left);
  for (int i = 0; i < kCols - 2; ++i) ttyputc(a, fill);
  ttyputc(a, right);
}

void drawwindow() {
  framerow(kTop, DLINE_TOPLEFT, DLINE_HORIZ, DLINE_TOPRIGHT);
  for (int r = kTop + 1; r < kBottom; ++r) framerow(r, DLINE_VERT, ' ', DLINE_VERT);
  framerow(kPageEnd, DLINE_TEERIGHT, DLINE_HORIZ, DLINE_TEELEFT);
  framerow(kBottom, DLINE_BOTLEFT, DLINE_HORIZ, DLINE_BOTRIGHT);
}

// A line as shown: its first 54 characters, the carriage return that ends
// it left out, and any other control character shown as a blank, so that
// nothing a file holds can move the cursor out of the window.
void showline(int row, const char* line, int len) {
  const int a = colour(COL_YELLOW);
  if (len > 0 && line[len - 1] == '\r') --len;
  if (len > kShownMax) len = kShownMax;
  ttymove(row, kTextCol);
  for (int i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    ttyputc(a, c < 32 ? ' ' : c);
  }
}

// One of the viewer's own pauses: helptopic is kept for the prompt under
// the window, F1 here has no topic.
void pause(const char* text) {
  const char* key = helptopic;
  ttymove(kPromptRow, kTextCol);
  ttyputs(colour(COL_LGREEN), text);
  ttywait("");
  helptopic = key;
}

}  // namespace

int helpview() {
  ttyabort = 0;
  const int32_t offset = helpfind(helptopic);
  if (offset <= 0) return 0;
  if (!helpseek(static_cast<uint32_t>(offset))) return 0;

  std::unique_ptr<TtyCell[]> under(new (std::nothrow) TtyCell[kRows * kCols]);
  if (!under) return 0;
  ttysave(under.get(), kTop, kLeft, kRows, kCols);

  char line[kHelpReadMax + 1];
  int pageline = kFirstLine;
  bool shown = false;
  for (;;) {
    int len = helpreadline(line);
    if (len < 0 || std::strncmp(line, "@@", 2) == 0) break;
    if (pageline == kPageEnd) {  // the page is full and another line follows
      pause("Press any key for next page, ESC to stop - ");
      if (ttyabort) break;
      pageline = kFirstLine;
    }
    if (pageline == kFirstLine) {
      drawwindow();
      while (len >= 0 && len <= 1) len = helpreadline(line);
      if (len < 0 || std::strncmp(line, "@@", 2) == 0) break;
    }
    showline(pageline, line, len);
    ++pageline;
    shown = true;
  }

  if (shown && !ttyabort && pageline > kFirstLine)
    pause("End Help... Press any key to continue - ");
  // The window may have been drawn even when no line followed it: the
  // screen under it is put back in every case.
  ttyrestore(under.get(), kTop, kLeft, kRows, kCols);
  ttyabort = 0;
  return shown ? 1 : 0;
}

}  // namespace vx
