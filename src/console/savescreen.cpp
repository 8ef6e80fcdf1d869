// Screen capture (F2): appends rows 1-24 of the screen to "screen.sav" in
// the current directory.
//
// One capture adds one block, line feeds only:
//   80 asterisks
//   24 lines, the character bytes of each row as the display shows them
//      (the shadow), trailing blanks cut: text as its code page 437 bytes,
//      line-drawing codes as PC graphic characters for an IBM-compatible
//      printer, else as ASCII look-alikes, a character code page 437 lacks
//      as '?'
//   80 asterisks, then 7 empty lines
// An all-blank screen so adds 81 + 24 + 81 + 7 = 193 bytes.
//
// The block is appended in one piece through the file interface; when any
// step fails the file is cut back, so it holds exactly what it held before.
#include <cerrno>
#include <string>

#include "console/colours.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "console/screenimage.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

// Row (0-based) of the shadow as a line of text, with its line feed.
std::string rowline(int row) {
  const TtyScreen& s = ttyscreen;
  std::string line;
  for (int c = 0; c < kScreenCols; ++c) {
    const TtyCell cell = s.shadow[row * kScreenCols + c];
    uint8_t ch = static_cast<uint8_t>(pccell(cell) & 0xFF);
    if (cellkind(cell) == CellKind::line) ch = s.ibmprinter ? linegraphic(ch) : lineascii(ch);
    line.push_back(static_cast<char>(ch));
  }
  const size_t last = line.find_last_not_of(' ');
  line.resize(last == std::string::npos ? 0 : last + 1);
  line.push_back('\n');
  return line;
}

}  // namespace

void ttysavescreen() {
  TtyScreen& s = ttyscreen;
  if (s.image == nullptr) return;
  const int row = ttyrow(), col = ttycol();
  const std::string separator(kScreenCols, '*');
  errnum = 0;
  ttymove(24, 1);
  ttyrefresh();  // the shadow now holds what the display shows

  std::string text = separator + "\n";
  for (int r = 0; r < 24; ++r) text += rowline(r);
  text += separator + std::string(8, '\n');
  if (fileappend("screen.sav", text.data(), text.size(), FilePerm::Shared)) {
    errnum = 0;
  } else if (errnum == ENOSPC || errnum == 0) {
    errnum = ERR_DISKFULL;  // a short or failed write: "out of disk space"
  }

  ttymove(24, 1);
  ttyputs(colour(COL_LRED), errnum == 0 ? "screen placed in screen.sav" : "screen.sav: empty");
  ttyclreol(colour(COL_CYAN));
  ttymove(row, col);
  ttyrefresh();
}

}  // namespace vx
