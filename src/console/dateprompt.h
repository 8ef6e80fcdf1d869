// The date prompt: every date the operator types is read here.
//
// askdate puts a 31-column line-editor field at the cursor, reads the text
// with dateparse, checks it against an optional range and, on a bad entry,
// explains on row 24 which forms are accepted before asking again at the
// same place.
#pragma once

#include "dates/dates.h"

namespace vx {

// What dateparse made of the last text askdate read (0: not a valid date).
// It is the accepted date when askdate returned 1 with inchoice 0; an empty
// entry or a choice word leaves it as it was.
extern DayNumber indate;

// Asks for a date between lo and hi (day numbers, both included; 0 means no
// bound on that side).  cmds, choices and helpkey go to ttyedit unchanged.
// Returns 1 when the caller must act: inchoice != 0 means a choice word was
// answered, else indate holds the date.  Returns 0 when nothing was entered
// (the caller reads incmd and ttyabort for ESC or a navigation key).  A bad
// or out-of-range date is refused with the bell and a row-24 explanation,
// e.g. "xyz? enter a valid date e.g. (010587 or 05 Jan 87 or .=today)".
int askdate(DayNumber lo, DayNumber hi, const char* cmds, const char* choices,
            const char* helpkey);

}  // namespace vx
