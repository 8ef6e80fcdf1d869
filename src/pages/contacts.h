// The contacts page: page 1 of the company pages, the current company's 15
// dated contacts (date, memo, comment), one per row in a double frame, and
// their editing.
//
// Rows and columns are 1-based.  Entry k (0 to 14) is on row 6 + k: date at
// column 3, memo at 23, comment at 35.  Its fields are numbered 3k + 1
// (date), 3k + 2 (memo) and 3k + 3 (comment), 45 in all.  A memo can be
// typed only into an entry that has a date, a comment only into one that
// has a memo; closed fields are passed over in the direction of the last
// move.  The record's added and changed stamps are never touched here.
#pragma once

namespace vx {

constexpr int kContactFields = 45;

// Display routine: title "COMPANY MENU", page header "CONTACTS", the column
// heading on row 4, the frame over rows 5-21 and every dated entry.
void contactsshow();

// Edit routine.  The fields are edited from field 1 until ESC; when nothing
// was typed, returns 0 and nothing changed.  Otherwise the entries are
// sorted (contactssort: memo-less ones dropped), the page drawn again and
// "save changes?  " asked: y stores the record (btUpdate) and returns 1
// when the database took it, else 0; n puts the contacts back as they were,
// draws them and returns 0; ESC goes back to the field where editing
// stopped.
// REQUIRES: the buffer holds the database's current record.
int contactsedit();

// Draws the row of the entry that holds field (1 to 45) when the entry has
// a date; an empty entry leaves its row as it is.
void contactsrow(int field);

// Edits the fields from first until ESC at the start of an input; changed
// is set to 1 once something was typed.  Returns the field where editing
// stopped.  REQUIRES: 1 <= first <= 45.
int contactsfields(int first, int& changed);

}  // namespace vx
