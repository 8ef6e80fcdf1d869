// Screen labels and field positions.
//
// A positioned string carries its screen place in its first four
// characters: two decimal digits for the row, two for the column, then the
// text.  "0503COMPANY:  " is the label "COMPANY:  " at row 5, column 3.
// Menu items use the same form ("05141.  Company Menu").  A label table is
// an array of positioned strings ended by nullptr.  Rows and columns are
// 1-based; entries are numbered from 1.  An attr argument is an attribute
// byte, colour(COL_*) of colours.h.
//
// A data-entry page copies the field positions of its labels into FieldPos
// with setfields and moves between fields with nextfield, which reads how
// the last input ended (incmd of the line editor).
#pragma once

#include <cstdint>

namespace vx {

// The row of entry i (from 1) of labels; -1 when its first two characters
// are not both digits.  REQUIRES: entry i exists.
int labelrow(const char* const* labels, int i);
// The column of entry i (characters 3-4), where its text starts; -1 when
// they are not both digits.  REQUIRES: entry i exists.
int labelcol(const char* const* labels, int i);
// The field column of entry i: its column (characters 3-4) plus the length
// of its text, i.e. the first column after the label, where the field's
// value goes ("0503COMPANY:  " gives 13).  A column field that is not two
// digits counts as -1.  REQUIRES: entry i exists.
int labelfieldcol(const char* const* labels, int i);

// With a title given (not nullptr), ttytitle(attr, title) first; then the
// text of each entry at its position in attr.  Entries whose position lies
// off the screen are skipped.
void drawlabels(int attr, const char* title, const char* const* labels);

// One field position: the label's row and field column.
struct FieldSlot {
  int16_t row;
  int16_t col;
};
constexpr int kMaxFields = 99;
// The field positions of the page being edited, numbered from 1 (slot 0 is
// not used).  Filled by setfields, read by nextfield.
extern FieldSlot FieldPos[kMaxFields + 1];

// Stores (labelrow, labelfieldcol) of entries 1 to at most 99 of labels in
// FieldPos[1..].  Slots past the last entry are left as they were.
void setfields(const char* const* labels);

// The field to go to from field cur of a page of count fields, after the
// line editor ended with incmd:
//   'e' the next field (1 after the last);  's' 0 (leave the page);
//   'h' field 1;  'u'/'d' the nearest field before/after cur on another row
//   whose field column is within 2 of cur's (else cur - 1 / cur + 1);
//   'l'/'r' the nearest field before/after cur on the same row with another
//   column (else cur - 1 / cur + 1).  All four wrap around the page.
//   Any other letter: cur.
// REQUIRES: 1 <= cur <= count <= 99, FieldPos filled for fields 1..count.
int nextfield(int cur, int count);

}  // namespace vx
