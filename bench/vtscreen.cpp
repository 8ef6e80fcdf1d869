// The bench's terminal screen: a byte-at-a-time reader of the escape
// sequences the xterm description gives the curses library.
#include "vtscreen.h"

#include <cstdlib>

namespace vxbench {

VtScreen::VtScreen() : cells_(static_cast<size_t>(kRows * kCols), " ") {}

int VtScreen::param(size_t i, int dflt) const {
  // Parameters are separated by ';'; a private marker ('?', '>') is skipped.
  size_t at = 0;
  while (at < params_.size() && (params_[at] < '0' || params_[at] > '9') && params_[at] != ';') ++at;
  for (size_t k = 0; k < i; ++k) {
    at = params_.find(';', at);
    if (at == std::string::npos) return dflt;
    ++at;
  }
  if (at >= params_.size() || params_[at] < '0' || params_[at] > '9') return dflt;
  return std::atoi(params_.c_str() + at);
}

void VtScreen::clamp() {
  if (row_ < 0) row_ = 0;
  if (row_ >= kRows) row_ = kRows - 1;
  if (col_ < 0) col_ = 0;
  if (col_ >= kCols) col_ = kCols - 1;
}

void VtScreen::scrollup(int top, int bottom, int n) {
  for (int k = 0; k < n; ++k) {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < kCols; ++c) cells_[size_t(r * kCols + c)] = cells_[size_t((r + 1) * kCols + c)];
    for (int c = 0; c < kCols; ++c) cells_[size_t(bottom * kCols + c)].assign(1, ' ');
  }
}

void VtScreen::scrolldown(int top, int bottom, int n) {
  for (int k = 0; k < n; ++k) {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < kCols; ++c) cells_[size_t(r * kCols + c)] = cells_[size_t((r - 1) * kCols + c)];
    for (int c = 0; c < kCols; ++c) cells_[size_t(top * kCols + c)].assign(1, ' ');
  }
}

void VtScreen::linefeed() {
  if (row_ == bottom_)
    scrollup(top_, bottom_, 1);
  else if (row_ < kRows - 1)
    ++row_;
}

void VtScreen::put(const std::string& ch) {
  if (wrapnext_) {
    col_ = 0;
    linefeed();
    wrapnext_ = false;
  }
  cells_[size_t(row_ * kCols + col_)] = ch;
  last_ = ch;
  if (col_ == kCols - 1)
    wrapnext_ = true;
  else
    ++col_;
}

void VtScreen::esc(char final) {
  switch (final) {
    case '7': savedrow_ = row_, savedcol_ = col_; break;
    case '8': row_ = savedrow_, col_ = savedcol_, wrapnext_ = false; break;
    case 'D': linefeed(); break;
    case 'E': col_ = 0, linefeed(); break;
    case 'M':
      if (row_ == top_)
        scrolldown(top_, bottom_, 1);
      else if (row_ > 0)
        --row_;
      break;
    case 'c':
      cells_.assign(cells_.size(), " ");
      row_ = col_ = top_ = 0;
      bottom_ = kRows - 1;
      break;
    default: break;  // keypad modes and the like
  }
}

void VtScreen::csi(char final) {
  const bool priv = !params_.empty() && (params_[0] == '?' || params_[0] == '>');
  wrapnext_ = false;
  const int n = param(0, 1) > 0 ? param(0, 1) : 1;
  auto blank = [&](int r, int from, int to) {  // columns from..to-1
    for (int c = from; c < to; ++c) cells_[size_t(r * kCols + c)].assign(1, ' ');
  };
  switch (final) {
    case 'H':
    case 'f': row_ = param(0, 1) - 1, col_ = param(1, 1) - 1; break;
    case 'A': row_ -= n; break;
    case 'B': row_ += n; break;
    case 'C': col_ += n; break;
    case 'D': col_ -= n; break;
    case 'G':
    case '`': col_ = param(0, 1) - 1; break;
    case 'd': row_ = param(0, 1) - 1; break;
    case 'J': {
      const int how = param(0, 0);
      if (how == 0) {
        blank(row_, col_, kCols);
        for (int r = row_ + 1; r < kRows; ++r) blank(r, 0, kCols);
      } else if (how == 1) {
        for (int r = 0; r < row_; ++r) blank(r, 0, kCols);
        blank(row_, 0, col_ + 1);
      } else {
        for (int r = 0; r < kRows; ++r) blank(r, 0, kCols);
      }
      break;
    }
    case 'K': {
      const int how = param(0, 0);
      if (how == 0) blank(row_, col_, kCols);
      else if (how == 1) blank(row_, 0, col_ + 1);
      else blank(row_, 0, kCols);
      break;
    }
    case 'X': blank(row_, col_, col_ + n < kCols ? col_ + n : kCols); break;
    case 'b':
      for (int k = 0; k < n; ++k) put(last_);
      break;
    case '@':
      for (int c = kCols - 1; c >= col_; --c)
        cells_[size_t(row_ * kCols + c)] = c - n >= col_ ? cells_[size_t(row_ * kCols + c - n)] : " ";
      break;
    case 'P':
      for (int c = col_; c < kCols; ++c)
        cells_[size_t(row_ * kCols + c)] = c + n < kCols ? cells_[size_t(row_ * kCols + c + n)] : " ";
      break;
    case 'L':
      if (row_ >= top_ && row_ <= bottom_) scrolldown(row_, bottom_, n);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) scrollup(row_, bottom_, n);
      break;
    case 'S': scrollup(top_, bottom_, n); break;
    case 'T': scrolldown(top_, bottom_, n); break;
    case 'r':
      if (priv) break;
      top_ = param(0, 1) - 1;
      bottom_ = param(1, kRows) - 1;
      if (top_ < 0 || bottom_ >= kRows || top_ >= bottom_) top_ = 0, bottom_ = kRows - 1;
      row_ = col_ = 0;
      break;
    case 'h':
      // The alternate screen starts clear.
      if (priv && param(0, 0) == 1049)
        for (int r = 0; r < kRows; ++r) blank(r, 0, kCols);
      break;
    default: break;  // attributes, modes, window operations
  }
  clamp();
}

void VtScreen::feed(const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    switch (state_) {
      case State::escape:
        if (b == '[') {
          state_ = State::csi;
          params_.clear();
        } else if (b == ']') {
          state_ = State::osc;
          oscesc_ = false;
        } else if (b == '(' || b == ')' || b == '*' || b == '+') {
          state_ = State::charset;
        } else {
          esc(static_cast<char>(b));
          state_ = State::text;
        }
        continue;
      case State::csi:
        if (b >= 0x40 && b <= 0x7e) {
          csi(static_cast<char>(b));
          state_ = State::text;
        } else {
          params_ += static_cast<char>(b);
        }
        continue;
      case State::osc:
        if (b == 7 || (oscesc_ && b == '\\')) state_ = State::text;
        oscesc_ = b == 27;
        continue;
      case State::charset:
        state_ = State::text;
        continue;
      case State::text:
        break;
    }
    if (utf8left_ > 0 && (b & 0xC0) == 0x80) {
      utf8_ += static_cast<char>(b);
      if (--utf8left_ == 0) put(utf8_);
      continue;
    }
    utf8left_ = 0;
    if (b == 27) {
      state_ = State::escape;
    } else if (b == '\r') {
      col_ = 0, wrapnext_ = false;
    } else if (b == '\n' || b == 11 || b == 12) {
      linefeed(), wrapnext_ = false;
    } else if (b == 8) {
      if (col_ > 0) --col_;
      wrapnext_ = false;
    } else if (b == '\t') {
      col_ = (col_ / 8 + 1) * 8;
      clamp();
    } else if (b < 0x20 || b == 0x7f) {
      // BEL, shifts: nothing on the grid
    } else if (b < 0x80) {
      put(std::string(1, static_cast<char>(b)));
    } else {
      // The lead byte of a UTF-8 character: its length from the top bits.
      utf8_.assign(1, static_cast<char>(b));
      utf8left_ = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    }
  }
}

std::string VtScreen::row(int r) const {
  std::string s;
  for (int c = 0; c < kCols; ++c) s += cells_[size_t(r * kCols + c)];
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool VtScreen::shows(const std::string& text) const {
  for (int r = 0; r < kRows; ++r)
    if (row(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace vxbench
