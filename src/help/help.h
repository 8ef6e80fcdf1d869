// Context help: F1 shows the help text of the prompt being answered.
//
// Every prompt and pause stores its help key in helptopic (console/keys.h).
// F1, handled inside ttygetkey, calls showhelp, which finds the key's text
// in the help file "veldrx10.hlp" through the topic table (helptopics.h)
// and pages through it in a framed window over rows 7-22, columns 22-79.
// What the window covered is put back afterwards, cell for cell.
//
// Reading rules for a text, from its offset: lines end with a line feed,
// which is removed; a line is read at most 80 characters at a time (a
// longer line comes in pieces); a carriage return before the line feed stays
// in the line but is not shown.  The text ends at the first line beginning
// with "@@" or at the end of the file.  Only the first 54 characters of a
// line are shown, 12 lines a page (rows 8-19); a line of length 0 or 1
// (counting a carriage return) is skipped where it would open a page.
//
// State: the open help file (or none) and the table, both owned here and
// kept from start-up to exit.  Rows and columns are 1-based.
#pragma once

#include <cstdint>

#include "help/helptopics.h"

namespace vx {

// Fills the topic table: the 96 topics in their fixed order, each with the
// offset of its text in the help file the build wrote.  Called once at
// start-up, before the console opens; calling it again refills the same
// table.
void helpinit();

// Opens the help file for reading (binary, so offsets are exact byte
// positions).  name is looked up in the current directory first; when it is
// not there and name holds no '/', in the directory the installation puts
// the help file in (kHelpInstallDir).  A file already open is closed first.
// Returns 1 when a file is open, 0 when none could be opened: the system
// then runs without help.  REQUIRES: name != nullptr.
int helpopen(const char* name);

// Closes the help file; F1 then says "No help available".  Safe to call
// when no file is open.
void helpclose();

// helpclose, then the topic table emptied (helpinit not yet run), as at
// program start.  For test fixtures.
void helpreset();

// The byte offset of the text for key, whose name is compared with the
// table's names without regard to case.  Returns -1 for a null or empty
// key, 0 when no topic has that name (or the table is not filled).
int32_t helpfind(const char* key);

// Shows the text for helptopic in the help window.  Returns 1 when at least
// one line was shown (the window has been taken down again and the screen
// under it restored; ttyabort is 0); 0 when nothing was shown: no topic or
// offset 0, the file cannot be positioned there, no memory to keep the
// screen under the window, or a text without a line to show.  In every case
// the screen outside row 24 is left as it was found.
// REQUIRES: a file is open (helpopen returned 1) and the console is open.
int helpview();

// The F1 handler.  With the environment variable HELPSHOW set and not
// empty, row 24 first shows "help for KEY - " (the key in upper case, or
// NOHELP when there is none).  Then, when there is a key, a help file and a
// table, the help is shown and 1 returned.  Otherwise, and whenever
// helpview shows nothing, the bell rings, "No help available" appears on row
// 24 in COL_LRED, and 0 is returned.  REQUIRES: the console is open.
int showhelp();

// showhelp in the shape of a console hot-key handler (the argument is not
// used), for ttysethotkey(KEY_HELP, helphotkey).
void helphotkey(int);

}  // namespace vx
