// The field positions of the page being edited (FieldPos) and nextfield,
// which moves between them after each input.
//
// Fields are numbered from 1; FieldPos[0] is not used.  "Above" and "below"
// mean a field on another row whose field column lies within 2 columns, so
// fields that line up roughly in a column form one column for Up and Down.
#include <cstdlib>

#include "console/labels.h"
#include "console/lineedit.h"

namespace vx {

FieldSlot FieldPos[kMaxFields + 1];

void setfields(const char* const* labels) {
  for (int i = 1; i <= kMaxFields && labels[i - 1] != nullptr; ++i) {
    FieldPos[i].row = static_cast<int16_t>(labelrow(labels, i));
    FieldPos[i].col = static_cast<int16_t>(labelfieldcol(labels, i));
  }
}

namespace {

bool samecolumn(int a, int b) {
  return FieldPos[a].row != FieldPos[b].row && std::abs(FieldPos[a].col - FieldPos[b].col) < 3;
}

bool samerow(int a, int b) {
  return FieldPos[a].row == FieldPos[b].row && FieldPos[a].col != FieldPos[b].col;
}

}  // namespace

int nextfield(int cur, int count) {
  if (count > kMaxFields) count = kMaxFields;
  if (count < 1 || cur < 1 || cur > count) return 1;

  switch (incmd) {
    case 'e':
      return cur == count ? 1 : cur + 1;
    case 's':
      return 0;
    case 'h':
      return 1;
    case 'u':
      if (cur == 1) return count;
      for (int f = cur - 1; f >= 1; --f)
        if (samecolumn(f, cur)) return f;
      return cur - 1;
    case 'd':
      if (cur == count) return 1;
      for (int f = cur + 1; f <= count; ++f)
        if (samecolumn(f, cur)) return f;
      return cur + 1;
    case 'l':
      for (int f = cur - 1; f >= 1; --f)
        if (samerow(f, cur)) return f;
      return cur - 1 == 0 ? count : cur - 1;
    case 'r':
      if (cur == count) return 1;
      for (int f = cur + 1; f <= count; ++f)
        if (samerow(f, cur)) return f;
      return cur + 1;
    default:
      return cur;
  }
}

}  // namespace vx
