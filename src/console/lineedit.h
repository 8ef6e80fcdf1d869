// The line editor: every typed input of the system passes through ttyedit.
//
// ttyedit draws an input field, lets the operator type into it with simple
// editing (Backspace, Left at the end of the text) and ends on Enter, on ESC
// at the start of the field, or on a navigation key the caller allows.  Keys
// are read through ttygetkey, so hot keys (help, screen capture, dialer ...)
// work in the middle of a field and come back to it unchanged.
//
// Callers get no return string: they read the shared results below, which
// stay valid until the next ttyedit call (directly or through any prompt).
// Rows and columns are 1-based, as everywhere in the console.
#pragma once

namespace vx {

// Size of inbuf: up to 80 characters and the terminating zero.
constexpr int kInbufSize = 81;

// The typed text, zero-terminated.  Trailing blanks, control characters and
// characters from 128 up are removed; empty after ESC.
extern char inbuf[kInbufSize];
// 1 when at least one character was typed (also when all were blanks).
extern int inentered;
// How the input ended:
//   'e' Enter   's' ESC or Tab at the start of the field   'h' Home
//   'u' Up/PgUp   'd' Down/PgDn   'l' Left at the start   'r' Right
extern char incmd;
// When exactly one character remains in inbuf: the 1-based number of the
// first word of the caller's choice list that starts with it (case
// ignored), else 0.
extern int inchoice;

// Edits a field at (row, col) and returns inentered.
//   width:   columns of the field including the one for the end mark, so at
//            most width - 1 characters can be typed.  The room is further cut
//            so the field ends at column 80 (column 79 on row 24).  A row
//            outside 1-24 becomes 24; a column past the last usable one
//            becomes the last one.
//   cmds:    the command letters (of "hudlr") that may end the input, or
//            nullptr.  With cmds given (even ""), Enter on an empty field
//            ends it with 'e'; without, an answer is obligatory.  'e' and 's'
//            are always allowed.  A navigation key not in cmds rings the bell.
//   choices: blank-separated words used to compute inchoice, or nullptr.
//   helpkey: the help topic F1 shows during input (stored in helptopic),
//            or nullptr.
// Results: ESC or Tab at the start sets ttyabort = 1, incmd = 's', inbuf ""
// and returns 0.  Every other ending clears ttyabort and delivers what was
// typed, also a navigation key.  Complaints ("input is required", "press ESC
// only at start of input line", "end of input line") go to row 24 in
// COL_LRED with the error bell; the operator stays in the field.  On return
// the field is left on screen as typed, its end mark blanked, row 24 blank
// and the cursor at (24,1).
int ttyedit(int row, int col, int width, const char* cmds, const char* choices,
            const char* helpkey);

}  // namespace vx
