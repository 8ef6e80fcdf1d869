// The phone log page: page 2 ("Phone") of the company pages.  It lists the
// current company's last 15 calls (curcompany.calls, entry 0 the newest)
// with their date, weekday, time, status, duration and message, and lets
// the operator correct the newest call's status and message.  New calls
// come from the dialer (phone/phone.h), not from this page.
//
// Layout (rows and columns 1-based): title line "CONTACT MENU"; rows 2-3
// the page header ("PHONE LOG"); row 4 the column heading; a double frame
// over rows 5-21, columns 1-76; entry k on row 6 + k:
//
//   COLUMN CONTENT                                         COLOUR
//        3 date "05 Jan 87"                                COL_GREEN
//       13 weekday, 3 letters                              COL_MAGENTA
//       18 time "09:05am"                                  COL_BROWN
//       27 BUSY / NOANS / INCALL / OK (6 columns)          COL_RED
//       35 duration "00:01:05", blank when 0               COL_GREEN
//       45 message (30 columns)                            entry 0 COL_WHITE,
//                                                          the others COL_LCYAN
//
// The two fields of entry 0 are its status (row 6, column 27) and its
// message (row 6, column 45).
#pragma once

namespace vx {

// The page's display routine: title, page header, heading, frame and the
// rows of every entry that holds a call.
void callsshow();

// The page's edit routine.  Refuses with "There is nothing to change" on
// row 24 (after the bell) when entry 0 is empty.  Otherwise edits entry 0
// (dialok is clear meanwhile, so F3, F4 and F9 only ring the bell), asks
// "save changes?  " when something was typed, and stores the company on
// yes.  Returns 1 when the change was stored; 0 when nothing was typed, on
// no, or when the store failed (entry 0 is then put back as it was; the
// browser says "NOT CHANGED").  dialok is set again on return.
int callsedit();

// Draws row 6 + k from entry k (0..14); an empty entry (`when` 0) draws
// nothing.
void callsrow(int k);

// Edits the fields of entry 0 from field first (1 status, 2 message) until
// ESC: b and n also clear the duration, i and o keep it.  changed is set
// to 1 when anything was typed.  Returns the field where editing stopped;
// the cursor is left at (24,1).
int callsfields(int first, int& changed);

}  // namespace vx
