// Positioned strings: the row, column and field column of a label or menu
// item, and drawlabels, which puts a whole table on the screen.
//
// "0503COMPANY:  ": row 05, column 03, text "COMPANY:  ".  Rows and columns
// are 1-based; entries are numbered from 1.  A string shorter than its four
// position characters is read only up to its end.
#include "console/labels.h"

#include <cstring>

#include "console/frames.h"
#include "console/screen.h"

namespace vx {

namespace {

// The two decimal digits at s[0] and s[1] as a number, or -1.
int twodigits(const char* s) {
  if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
  return (s[0] - '0') * 10 + (s[1] - '0');
}

// The label text of s, after its four position characters ("" when short).
const char* labeltext(const char* s) {
  size_t n = std::strlen(s);
  return n >= 4 ? s + 4 : s + n;
}

}  // namespace

int labelrow(const char* const* labels, int i) { return twodigits(labels[i - 1]); }

int labelcol(const char* const* labels, int i) {
  const char* s = labels[i - 1];
  if (s[0] == '\0' || s[1] == '\0') return -1;
  return twodigits(s + 2);
}

int labelfieldcol(const char* const* labels, int i) {
  return labelcol(labels, i) + static_cast<int>(std::strlen(labeltext(labels[i - 1])));
}

void drawlabels(int attr, const char* title, const char* const* labels) {
  if (title != nullptr) ttytitle(attr, title);
  for (int i = 1; labels[i - 1] != nullptr; ++i) {
    int row = labelrow(labels, i);
    int col = labelcol(labels, i);
    if (row < 1 || row > 25 || col < 1 || col > 80) continue;
    ttymove(row, col);
    ttyputs(attr, labeltext(labels[i - 1]));
  }
}

}  // namespace vx
