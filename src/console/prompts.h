// The typed prompts: small loops around the line editor that keep asking
// until the answer is valid, the operator leaves with ESC at the start of
// the field, or an allowed navigation key ends it.
//
// Every prompt puts its field at the cursor (ttyrow, ttycol at the time of
// the call) and asks again at that same place after a refusal.  cmds,
// choices and helpkey are handed to ttyedit unchanged (see lineedit.h) and
// may be nullptr.  Results are read from the line editor's shared results
// (inbuf, inentered, incmd, inchoice, ttyabort) and from inyesno and
// innumber below.  Refusals are reported by badinput on row 24 with the
// error bell; the text stays there until the line editor ends the next input.
//
// The state table is in states.h, the word list beside letter prompts in
// choices.h, the added/changed note of a record in stampshow.h.
// An attr argument is an attribute byte, colour(COL_*) of colours.h.
#pragma once

#include <cstdint>

// Until every user includes what it uses: the headers split from this one.
#include "console/choices.h"
#include "console/stampshow.h"
#include "console/states.h"

namespace vx {

// The last yes/no answer: 1 yes, 0 no, -1 nothing answered.
extern int inyesno;
// The last number read by asknum; valid when asknum returned 1 with
// inchoice 0.  Menus use it as the chosen item number.
extern int32_t innumber;

// One ttyedit call at the cursor with the given width; no validation.
// Returns inentered.
int askstr(int width, const char* cmds, const char* choices, const char* helpkey);

// One-character yes/no answer: "1", "y", "Y" give 1; "0", "n", "N" give 0.
// Returns 1, 0, or -1 when nothing was answered (ESC at the start, Enter on
// an empty field with cmds given, or a command key at the start); the same
// value is left in inyesno.  Any other character is refused with
// "enter y (1) or n (0)".
int askyn(const char* cmds, const char* helpkey);

// One letter of the blank-separated letter list (e.g. "b n i o").  Returns
// its 1-based number and leaves it in inbuf in lower case; 0 when nothing
// was answered.  Another letter is refused with "enter b, n, i, o".
// REQUIRES: letters != nullptr.
int askletter(const char* cmds, const char* letters, const char* helpkey);

// A set of up to 15 distinct letters of the list, in any order and case.
// Returns 1 with the set in inbuf in lower case, 0 when nothing was typed.
// A letter outside the list or typed twice is refused with the same
// complaint as askletter.  REQUIRES: letters != nullptr.
int askletters(const char* cmds, const char* letters, const char* helpkey);

// A number between lo and hi (both included) read by the number picture
// (numbers.h).  The field is as wide as the longer of lo and hi (plus one
// for a decimal mark).  Returns 1 when a number in range was accepted
// (innumber) or a one-letter choice was typed (inchoice != 0, innumber
// unchanged); 0 when nothing was typed.  A refusal reads, e.g.,
// "9? enter q or 1 to 5"; it leaves the parse error (-42..-45) in errnum, or
// 0 when the number was only out of range.
int asknum(const char* picture, int32_t lo, int32_t hi, const char* cmds,
           const char* choices, const char* helpkey);

// A two-letter state code.  Returns 1 when a known code was typed (left in
// inbuf as typed), inchoice when a one-letter choice was typed, 0 when
// nothing was typed.  Unknown codes are refused with
// "Enter a valid state name (i.e. ca - California)".
int askstate(const char* cmds, const char* choices, const char* helpkey);

// Refuses the current input: error bell, then row 24 reads the typed text
// (inbuf) followed by "?" in bright green, a blank and message in attr, and
// the rest of the row is blanked with attr.  The cursor is left after the
// message, so a caller may add to it.
void badinput(int attr, const char* message);

// Refuses the current input as badinput does with the message "enter ",
// followed, when choices is not nullptr, by the initials of its words and
// " or " (e.g. "x? enter q or ").  The caller then puts what else may be
// typed (a range, "a valid date") after it.
void badenter(int attr, const char* choices);

}  // namespace vx
