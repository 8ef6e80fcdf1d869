// Terminal backend: the bytes that draw the cells.
//
// The library's screen update sends, for every refresh, the colour of the
// first changed cell and then a full attribute reset at its end, some 44
// bytes for one typed character.  Here the dirty cells are sent through the
// terminal's description (terminfo strings from the same library) with the
// terminal's cursor and attribute remembered between writes, as a
// multiplexer's output layer does: a typed character at the cursor costs
// its own bytes and nothing else, and a page that changes costs about one
// byte per changed cell plus the moves between runs.
//
// Rows and columns are 0-based.  Only rows below shownrows_ are drawn.
#include <curses.h>
#include <unistd.h>
#include <wchar.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal_cp437.h"
#include "platform/terminal_platform.h"
// Last: the description's capability names are macros, kept away from
// everything above.
#include <term.h>

namespace vx {

namespace {

// A run of unchanged cells up to this long between two changes on one row
// is written again rather than jumped over (a move costs 3 to 8 bytes).
constexpr int kRewriteMax = 4;
// A run of blanks at least this long is erased in one (on a terminal that
// erases in the current background) rather than written blank by blank.
constexpr int kEraseMin = 12;

// The output buffer tputs appends to (one at a time: the process has one
// terminal).
std::string* sink = nullptr;
int sinkchar(int c) {
  sink->push_back(static_cast<char>(c));
  return c;
}

const char* cap(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  return s == nullptr || s == reinterpret_cast<char*>(-1) || s[0] == '\0' ? nullptr : s;
}

// The screen width a character takes on the terminal: 1 or 2, or 0 for
// one that cannot be shown on its own (a combining mark, a control).
int charwidth(char32_t u) {
  const int w = wcwidth(static_cast<wchar_t>(u));
  return w == 1 || w == 2 ? w : 0;
}

}  // namespace

void TerminalPlatform::loadcaps() {
  caps_ = Caps{};
  caps_.cup = cap("cup");
  caps_.hpa = cap("hpa");
  caps_.cuf = cap("cuf");
  caps_.cuf1 = cap("cuf1");
  caps_.cr = cap("cr");
  caps_.sgr0 = cap("sgr0");
  caps_.bold = cap("bold");
  caps_.blink = cap("blink");
  caps_.smul = cap("smul");
  caps_.rev = cap("rev");
  caps_.setaf = cap("setaf");
  caps_.setab = cap("setab");
  caps_.smacs = cap("smacs");
  caps_.rmacs = cap("rmacs");
  caps_.clear = cap("clear");
  caps_.smam = cap("smam");
  caps_.rmam = cap("rmam");
  caps_.ech = cap("ech");
  caps_.bce = tigetflag(const_cast<char*>("bce")) > 0;
  caps_.am = tigetflag(const_cast<char*>("am")) > 0;
  caps_.xenl = tigetflag(const_cast<char*>("xenl")) > 0;
}

void TerminalPlatform::outcap(const char* s) {
  if (s == nullptr) return;
  sink = &out_;
  tputs(s, 1, sinkchar);
}

void TerminalPlatform::outacs(bool on) {
  if (on == acson_) return;
  outcap(on ? caps_.smacs : caps_.rmacs);
  acson_ = on;
}

void TerminalPlatform::outmove(int row, int col) {
  if (row == termrow_ && col == termcol_) return;
  std::string best;
  sink = &best;
  if (caps_.cup != nullptr) tputs(tiparm(caps_.cup, row, col), 1, sinkchar);
  if (row == termrow_ && termcol_ >= 0) {
    // Along the row: the cells in between written again, a move to the
    // right, a column address or a carriage return, whichever is shortest.
    std::string alt;
    sink = &alt;
    const int gap = col - termcol_;
    auto take = [&] {
      if (!alt.empty() && (best.empty() || alt.size() < best.size())) best = alt;
      alt.clear();
    };
    if (gap == 1 && caps_.cuf1 != nullptr) tputs(caps_.cuf1, 1, sinkchar), take();
    if (gap > 0 && caps_.cuf != nullptr) tputs(tiparm(caps_.cuf, gap), 1, sinkchar), take();
    if (caps_.hpa != nullptr) tputs(tiparm(caps_.hpa, col), 1, sinkchar), take();
    if (col == 0 && caps_.cr != nullptr) tputs(caps_.cr, 1, sinkchar), take();
    if (gap > 0 && gap <= kRewriteMax && static_cast<int>(best.size()) > gap) {
      // The cells in between written as they are meant to be (which is
      // harmless whether they changed or not): plain characters in the
      // attribute now in force.
      bool plain = styleknown_ && !acson_;
      for (int c = termcol_; c < col && plain; ++c) {
        const int i = row * kScreenCols + c;
        const uint8_t ch = cells_[i] & 0xFF;
        plain = foreign_[i] == 0 && !wide_.test(i) && ch >= 0x20 && ch < 0x7F &&
                blinkstandin(attrstyle(static_cast<uint8_t>(cells_[i] >> 8), colours_), canblink_) == termstyle_;
      }
      if (plain) {
        best.clear();
        for (int c = termcol_; c < col; ++c) {
          const int i = row * kScreenCols + c;
          best += static_cast<char>(cells_[i] & 0xFF);
          shown_[i] = cells_[i];
          known_.set(i);
          dirty_.reset(i);
        }
      }
    }
  }
  out_ += best;
  termrow_ = row;
  termcol_ = col;
}

void TerminalPlatform::outstyle(uint8_t attr) {
  const TermStyle want = blinkstandin(attrstyle(attr, colours_), canblink_);
  if (styleknown_ && want == termstyle_) return;
  const TermStyle& now = termstyle_;
  const bool reset = !styleknown_ || (now.bold && !want.bold) || (now.blink && !want.blink) ||
                     (now.underline && !want.underline) || (now.reverse && !want.reverse) ||
                     (now.fg >= 0 && want.fg < 0) || (now.bg >= 0 && want.bg < 0);
  if (reset) {
    outcap(caps_.sgr0);
    termstyle_ = TermStyle{};
    acson_ = false;  // the reset ends the alternate set too
    styleknown_ = true;
  }
  if (want.bold && !termstyle_.bold) outcap(caps_.bold);
  if (want.blink && !termstyle_.blink) outcap(caps_.blink);
  if (want.underline && !termstyle_.underline) outcap(caps_.smul);
  if (want.reverse && !termstyle_.reverse) outcap(caps_.rev);
  if (want.fg >= 0 && want.fg != termstyle_.fg) outcap(tiparm(caps_.setaf, want.fg));
  if (want.bg >= 0 && want.bg != termstyle_.bg) outcap(tiparm(caps_.setab, want.bg));
  termstyle_ = want;
}

// True when the terminal shows cell i as it is meant to be already.  (A
// blank in another foreground colour would look the same, but is sent:
// the terminal's own idea of its cells stays exact.)
bool TerminalPlatform::looksshown(int i) const {
  return known_.test(i) && foreign_[i] == 0 && !wide_.test(i) && cells_[i] == shown_[i];
}

void TerminalPlatform::outcell(int row, int col) {
  const int i = row * kScreenCols + col;
  dirty_.reset(i);
  if (looksshown(i)) return;
  const uint8_t ch = cells_[i] & 0xFF;
  // What the cell shows: a character and its width, or an alternate-set
  // letter.
  char32_t u = ' ';
  char acs = 0;
  int width = 1;
  if (foreign_[i] != 0) {
    u = '?';
    if (unicode_) {
      width = charwidth(foreign_[i]);
      // A double-width character needs the next cell, which must be blank.
      const bool room = width == 1 || (width == 2 && col + 1 < kScreenCols &&
                                       foreign_[i + 1] == 0 && (cells_[i + 1] & 0xFF) == ' ');
      if (room) u = foreign_[i];
      else width = 1;
    }
  } else if (unicode_) {
    u = cp437unicode(ch);
  } else if (const char a = cp437acs(ch); a != 0 && caps_.smacs != nullptr) {
    acs = a;
  } else {
    u = static_cast<char32_t>(cp437ascii(ch));
  }

  // The last cell of a terminal exactly 80 wide with automatic margins and
  // without the deferred wrap would scroll the screen: margins off for it.
  const bool corner = col == kScreenCols - 1 && row == shownrows_ - 1 && COLS == kScreenCols &&
                      LINES == shownrows_ && caps_.am && !caps_.xenl;
  if (corner && caps_.rmam == nullptr) return;

  outmove(row, col);
  outstyle(static_cast<uint8_t>(cells_[i] >> 8));
  if (corner) outcap(caps_.rmam);
  if (acs != 0) {
    outacs(true);
    out_ += static_cast<char>(NCURSES_ACS(acs) & A_CHARTEXT);
  } else {
    outacs(false);
    pututf8(out_, u);
  }
  if (corner) outcap(caps_.smam);

  shown_[i] = cells_[i];
  known_.set(i, foreign_[i] == 0);
  // A double-width character shown before covered this cell and the next:
  // the next one shows again.
  if (wide_.test(i) && width != 2 && col + 1 < kScreenCols) dirty_.set(i + 1);
  wide_.set(i, width == 2);
  if (width == 2) {
    dirty_.reset(i + 1);
    known_.reset(i + 1);
  }

  termcol_ = col + width;
  // At the right edge the cursor's place depends on the terminal's wrap.
  if (termcol_ >= COLS || corner) termrow_ = termcol_ = -1;
}

int TerminalPlatform::blankrun(int row, int col) const {
  const int first = row * kScreenCols + col;
  if (col > 0 && wide_.test(first - 1)) return 0;
  int n = 0;
  for (int c = col; c < kScreenCols; ++c, ++n) {
    const int i = row * kScreenCols + c;
    const uint8_t ch = cells_[i] & 0xFF;
    if (!dirty_.test(i) || foreign_[i] != 0 || wide_.test(i) || (ch != ' ' && ch != 0) ||
        (cells_[i] >> 8) != (cells_[first] >> 8))
      break;
  }
  return n;
}

void TerminalPlatform::outerase(int row, int col, int n) {
  outmove(row, col);
  outstyle(static_cast<uint8_t>(cells_[row * kScreenCols + col] >> 8));
  outcap(tiparm(caps_.ech, n));
  for (int c = col; c < col + n; ++c) {
    const int i = row * kScreenCols + c;
    dirty_.reset(i);
    shown_[i] = cells_[i];
    known_.set(i);
  }
}

void TerminalPlatform::outclear() {
  outacs(false);
  outcap(caps_.sgr0);
  termstyle_ = TermStyle{};
  styleknown_ = caps_.sgr0 != nullptr;
  acson_ = false;
  outcap(caps_.clear);
  termrow_ = termcol_ = -1;
  dirty_.set();
  wide_.reset();
  known_.reset();
}

void TerminalPlatform::outpresent() {
  const bool erase = caps_.ech != nullptr && caps_.bce;
  for (int r = 0; r < shownrows_; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      if (!dirty_.test(r * kScreenCols + c)) continue;
      const int n = erase ? blankrun(r, c) : 0;
      if (n >= kEraseMin) {
        outerase(r, c, n);
        c += n - 1;
      } else {
        outcell(r, c);
      }
    }
  }
  // The cursor shows where the console put it; on the left-out status line
  // it stays at the end of what was drawn.
  if (currow_ < shownrows_) outmove(currow_, curcol_);
  outflush();
}

void TerminalPlatform::outfinish() {
  outacs(false);
  outcap(caps_.sgr0);
  styleknown_ = false;
  if (caps_.cup != nullptr && LINES > 0) outcap(tiparm(caps_.cup, LINES - 1, 0));
  termrow_ = termcol_ = -1;
  outflush();
}

void TerminalPlatform::outflush() {
  size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal is gone; what it shows no longer matters
    }
  }
  out_.clear();
}

}  // namespace vx
