// Readers of the console's screen image for the tests: rows, trimmed rows,
// text at a place and attributes, read with ttycell.  Rows and columns are
// 1-based, as in the console; a kept image (ImageCells) is 0-based inside,
// row after row.  These read the image, not the display: line-drawing cells
// hold the console's internal codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"
#include "platform/platform.h"

namespace vxtest {

// s without its trailing blanks.
inline std::string trimright(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The cells of a whole screen, row after row: (r, c) is at
// (r - 1) * kScreenCols + (c - 1).
using ImageCells = std::array<uint16_t, vx::kScreenRows * vx::kScreenCols>;

// The console's image as it is now.
inline ImageCells imagecells() {
  ImageCells a{};
  for (int r = 1; r <= vx::kScreenRows; ++r)
    for (int c = 1; c <= vx::kScreenCols; ++c) a[(r - 1) * vx::kScreenCols + c - 1] = vx::ttycell(r, c);
  return a;
}

// The characters of row r of cells, 80 of them.
inline std::string cellsrow(const ImageCells& cells, int r) {
  std::string s;
  for (int c = 0; c < vx::kScreenCols; ++c)
    s.push_back(static_cast<char>(cells[(r - 1) * vx::kScreenCols + c] & 0xFF));
  return s;
}

// Row r of the console's image as 80 characters.
inline std::string imagerow(int r) {
  std::string s;
  for (int c = 1; c <= vx::kScreenCols; ++c) s.push_back(static_cast<char>(vx::ttycell(r, c) & 0xFF));
  return s;
}

// The attribute byte of cell (r, c) of the console's image.
inline int imageattr(int r, int c) { return vx::ttycell(r, c) >> 8; }

// The readers as static members, for fixtures to inherit, so that tests
// call them as row(3) and the like.
struct ImageReaders {
  // Row r of the image as 80 characters.
  static std::string row(int r) { return imagerow(r); }
  // Row r with its trailing blanks cut.
  static std::string trimmed(int r) { return trimright(imagerow(r)); }
  // n characters of row r from column c.
  static std::string text(int r, int c, int n) { return imagerow(r).substr(c - 1, n); }
  static int attrat(int r, int c) { return imageattr(r, c); }
};

}  // namespace vxtest
