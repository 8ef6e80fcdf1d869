// The letters page: page 3 of the company pages, the current company's last
// 15 letters (date, received or sent, memo), newest first, in a double
// frame; the newest can be corrected, or a new one added on top.
//
// Rows and columns are 1-based.  Letter k (0 to 14) is on row 6 + k.  Only
// letter 0 has fields: 1 date (column 3), 2 status (27), 3 memo (42);
// status and memo are open only while letter 0 has a date.  Slot 15 of the
// log is never shown or changed, and the record's added and changed stamps
// are not touched.
#pragma once

namespace vx {

// Display routine: title "CONTACT MENU", page header "LETTERS", the heading
// on row 4, the frame over rows 5-21 and every dated letter.
void lettersshow();

// Edit routine.  Row 23 offers "Choices: ENTER=update Add" and "option:  "
// is asked: ESC returns 0 at once; Enter edits letter 0 as it is; a pushes
// the log down (the oldest of 15 letters is lost) and heads it with a letter
// of today, SENT, no memo.  The fields are then edited until ESC; nothing
// typed returns 0 (the browser reloads the record, so an added letter goes
// again).  Otherwise "save changes?  ": y stores the record (btUpdate) and
// returns 1 when the database took it, else 0; n takes the added letter
// back, puts letter 0 back as it was and returns 0; ESC goes back to the
// fields with the same letter 0.
// REQUIRES: the buffer holds the database's current record.
int lettersedit();

// Draws letter k's row (0 to 14) when it has a date; else nothing.
void lettersrow(int k);

// Edits the fields of letter 0 from first until ESC at the start of an
// input; changed is set to 1 once something was typed.  Returns the field
// where editing stopped.  REQUIRES: 1 <= first <= 3.
int lettersfields(int first, int& changed);

}  // namespace vx
