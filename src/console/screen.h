// The console screen: an in-memory image of the 80x25 text screen.
//
// Rows are 1..25 and columns 1..80 in every routine here (the image is
// 0-based inside).  Row 1 is the title line, rows 1-23 the page, 22-23 the
// prompt rows, 24 the message line, 25 the status line with the clock in
// columns 74-80.  A cell holds a character, the attribute and the kind of
// the character (TtyCell below): code page 437 text, one of the system's
// line-drawing codes 0x82-0x99 (linecodes.h), or a character code page 437
// lacks (only shown, never stored: the line editor's complaint names it).
// An attr argument is the attribute byte, normally colour(COL_*) from
// colours.h; only its low 8 bits are used.
//
// Drawing changes only the image.  Nothing reaches the display before
// ttyrefresh, which sends just the cells that differ from what the display
// is known to show.  The line-drawing codes are stored as they are and
// translated to the PC graphic characters only on the way out; text bytes
// 0x80-0xFF are the accented letters and signs of code page 437 and leave
// as they are.
//
// All drawing stays inside the image: out-of-range cursor positions are
// ignored, column 80 absorbs overflow, a line end on row 25 is ignored.
#pragma once

#include <cstdint>

namespace vx {

// One cell of the image.
//   bits 0-20   the character: a code page 437 byte (text), a line-drawing
//               code 0x82-0x99 (line), or a Unicode code point (foreign)
//   bits 21-22  the kind
//   bits 24-31  the PC attribute
// The cell of value 0 (a cleared image) is text byte 0 in attribute 0.
using TtyCell = uint32_t;
enum class CellKind : uint32_t { text = 0, line = 1, foreign = 2 };

constexpr TtyCell makecell(CellKind kind, uint32_t ch, int attr) {
  return (ch & 0x1FFFFF) | (static_cast<uint32_t>(kind) << 21) |
         (static_cast<uint32_t>(attr & 0xFF) << 24);
}
constexpr uint32_t cellchar(TtyCell c) { return c & 0x1FFFFF; }
constexpr CellKind cellkind(TtyCell c) { return static_cast<CellKind>((c >> 21) & 3); }
constexpr int cellattr(TtyCell c) { return static_cast<int>(c >> 24); }
constexpr TtyCell withattr(TtyCell c, int attr) {
  return (c & 0x00FFFFFF) | (static_cast<uint32_t>(attr & 0xFF) << 24);
}
// The cell as the PC's 16 bits: low byte the character (the line-drawing
// code itself for a line cell, '?' for a foreign one), high byte the
// attribute.
constexpr uint16_t pccell(TtyCell c) {
  const uint32_t ch = cellkind(c) == CellKind::foreign ? '?' : cellchar(c) & 0xFF;
  return static_cast<uint16_t>((static_cast<uint32_t>(cellattr(c)) << 8) | ch);
}

// --- life cycle ---

// Opens the console.  Input not from a console: writes "input not from
// console" to standard output and ends the process with status 1.  A display
// that cannot be taken: writes the platform's reason and ends with 1.  No
// memory for the image: "ttyopen: insufficient memory", status 1.  On
// success rows 1-24 are blank in attr, the cursor is at (24,1), BIOS mode is
// on when the environment variable BIOS exists, Ctrl-Break checking is off,
// and the whole screen will be rewritten by the next refresh.
void ttyopen(int attr);

// Turns Ctrl-Break checking back on and gives the display back.
void ttyclose();

// Puts all of the console's state back as at program start, without
// touching the platform: the image and shadow freed (the console counts as
// never opened), the options and colour scheme at their defaults, the hot
// key table empty, the shared results of the keyboard, line editor,
// prompts and date prompt cleared, the field positions zeroed and
// producttitle "VELDRIX".  For test fixtures.
void ttyreset();

// Chooses the display adapter and the colour scheme from the video mode
// (7 monochrome; 3 colour; any other mode is switched to 3) and the
// monochrome setting.  The next drawing or ttyredraw shows the new scheme.
void ttyvideo();

// Copies every changed cell to the display and places its cursor.
void ttyrefresh();

// Forgets what the display shows and refreshes: the whole screen is
// rewritten, and then the platform repaints the display (repaintall), so
// text another program wrote over it goes too.
void ttyredraw();

// Settings copied from the settings header: error bells, snow (kept; it has
// no effect on this display, which has no retrace to wait for), monochrome
// screen type, printer IBM compatible (line drawing in "screen.sav").
void ttysetoptions(bool bells, bool snow, bool mono, bool ibmprinter);

// True when the screen is written in BIOS mode (environment variable BIOS).
bool ttybiosmode();

// --- cursor ---

// Moves the cursor; nothing happens unless row is 1-25 and col is 1-80.
void ttymove(int row, int col);
void ttyline(int row);  // ttymove(row, 1)
int ttyrow();
int ttycol();

// --- writing ---

// Puts one character at the cursor.  LF and CR go to column 1 of the next
// row (not on row 25), and a CR LF or LF CR pair counts as one line end.
// Tab blanks up to the next column whose 0-based number is a multiple of 8,
// or does nothing when that lies beyond column 80.  Backspace erases the
// character before the cursor (nothing in column 1).  A line-drawing code
// (LINE_* of linecodes.h, which carry kLineFlag) is stored as a line cell;
// any other value is taken as a text byte (its low 8 bits) and stored with
// attr.  Either way the cursor advances, except in column 80.
void ttyputc(int attr, int ch);

// ttyputc for each character of s: every byte is text.  REQUIRES: s !=
// nullptr.
void ttyputs(int attr, const char* s);

// Puts u, a character code page 437 lacks, as a foreign cell: the display
// shows it where it can, the PC cell (ttycell) and "screen.sav" a '?'.  The
// cursor advances as for ttyputc.
void ttyputforeign(int attr, char32_t u);

// Formats into a 512-byte buffer (longer results are cut at 511
// characters) and puts the result.  REQUIRES: fmt is a program constant,
// never text from the operator or a file.
void ttyprintf(int attr, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Puts n blanks, then moves the cursor back where it was.
void ttyblank(int attr, int n);

// Cursor to column 1 of row 22, 23 or 24, puts s, blanks the rest of the row
// in attr.  An empty s blanks the row.  REQUIRES: s != nullptr.
void ttymsg22(int attr, const char* s);
void ttymsg23(int attr, const char* s);
void ttymsg24(int attr, const char* s);

// --- blanking (a blank is a space in attr); the cursor does not move ---

void ttyclreol(int attr);                    // cursor to column 80
void ttyclrrow(int attr, int row, int col);  // col..80 of row (col < 1: 1)
void ttyclrbelow(int attr);                  // ttyclreol, then rows below through 23
void ttyclear(int attr);                     // rows 1-23 blank; cursor to (1,1)
void ttyclrmsg(int attr);                    // rows 22 and 23

// --- highlight and rectangles ---

// Recolours one field to hi (characters unchanged), after giving the field
// highlighted before the attribute lo.  width < 0 counts as 0, 0 or 1 as 2;
// the field is cut at column 80.  Row not 1-25 or col not 1-80: nothing at
// all happens.  With width 0 (from a negative width) only the old field is
// given back.
void ttyhilite(int hi, int lo, int row, int col, int width);
// Gives the highlighted field its remembered attribute back; none is left.
void ttyunhilite();

// Copies the cells of a rectangle (top-left at row, col) from the image into
// buf, row by row, nrows * ncols cells, kinds included.  Cells of the
// rectangle outside the screen are stored as 0.  REQUIRES: buf holds nrows
// * ncols cells.
void ttysave(TtyCell* buf, int row, int col, int nrows, int ncols);
// Copies such a rectangle back into the image and marks it dirty.  Cells
// outside the screen are skipped.
void ttyrestore(const TtyCell* buf, int row, int col, int nrows, int ncols);

// The image cell at (row, col) as the PC's 16 bits (pccell); 0 outside the
// screen.  For callers that read back what they drew (and their tests).
uint16_t ttycell(int row, int col);
// The whole image cell at (row, col), kind included; 0 outside the screen.
TtyCell ttycellof(int row, int col);

// --- sound ---

void ttybell();   // error bell on: divisor 18000 for 3 ticks
void ttyalert();  // error bell on: divisor 8000 for 2 ticks
// ttybell, then cursor to (24,1) and row 24 blanked in COL_CYAN; the caller
// then writes its message there.
void ttyerror();

// --- the status-line clock ---

// Puts the current time as "hh:MMam" / "hh:MMpm" at row 25, columns 74-80,
// in the reverse attribute; the cursor is left where it was.  Done by every
// ttyrawkey.
void ttyclock();

// --- screen capture ---

// Appends rows 1-24 of the screen to "screen.sav" in the current directory:
// a line of 80 asterisks, 24 lines without trailing blanks, a line of 80
// asterisks and 7 empty lines, line feeds only.  Row 24 then says "screen
// placed in screen.sav", or "screen.sav: empty" when the file could not be
// opened or written (errnum tells why: the open's errno, or ERR_DISKFULL for
// a short write).  The cursor is put back and the screen refreshed.
void ttysavescreen();

}  // namespace vx
