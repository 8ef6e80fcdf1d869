// A small terminal screen for the bench's pseudo-terminal runs: it takes
// the bytes the program writes for TERM=xterm and keeps the 80x25 grid of
// characters they leave, so the bench can wait for what a user would see.
// Only what the terminal description uses is understood: cursor movement,
// erasing, the scroll region, inserting and deleting lines, repeating a
// character, UTF-8 text; attributes, modes and titles are skipped.  Rows
// and columns are 0-based here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vxbench {

class VtScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  VtScreen();
  // Takes n more bytes of output (a sequence may be split between calls).
  void feed(const char* data, size_t n);
  // Row r as UTF-8 text, trailing blanks removed.
  std::string row(int r) const;
  // True when some row holds text.
  bool shows(const std::string& text) const;

 private:
  void put(const std::string& ch);
  void csi(char final);
  void esc(char final);
  void linefeed();
  void scrollup(int top, int bottom, int n);
  void scrolldown(int top, int bottom, int n);
  void clamp();
  int param(size_t i, int dflt) const;

  std::vector<std::string> cells_;  // each the UTF-8 bytes of one character
  int row_ = 0, col_ = 0;
  int top_ = 0, bottom_ = kRows - 1;  // scroll region
  int savedrow_ = 0, savedcol_ = 0;
  bool wrapnext_ = false;  // the last column was written: the next character wraps
  std::string last_ = " ";  // the last character put, for REP
  enum class State { text, escape, csi, osc, charset } state_ = State::text;
  std::string params_;     // of the CSI sequence being read
  std::string utf8_;       // the bytes of the character being read
  int utf8left_ = 0;       // its continuation bytes still to come
  bool oscesc_ = false;    // an ESC inside an OSC (ST follows)
};

}  // namespace vxbench
