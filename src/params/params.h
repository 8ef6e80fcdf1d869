// The system and printer parameter pages: the two entry pages that edit
// the settings block (settings/settingsheader.h) from the miscellaneous
// menu.
//
// Each page reads the block again from the settings file first (a failed
// read leaves the page at once, nothing changed), edits a working copy of
// it, and only when something was typed asks "save changes?  ".  Yes copies
// the working values into the in-memory block, puts them into force and
// saves the whole 560-byte block (settingssave: crash-safe); a save that
// fails is said on row 24 ("settings not saved - " and the reason), the
// new values stay in force for the run.  No drops the working copy and the
// file is not touched; nothing answered goes back to the fields.
//
// Rows and columns are 1-based.  Labels are drawn in COL_CYAN, values in
// COL_GREY; questions on row 23 in COL_LCYAN.
#pragma once

namespace vx {

// The SYSTEM PARAMETER MENU page: error bells, sync frequency, screen type,
// snow, modem port, dialing method, the city, state and zip given to new
// companies, the names of the five form letters.  The error-bell answer is
// in force at once, before any save, and stays so after a no until the
// program ends.  A save that changes the screen type chooses the colour
// scheme again (ttyvideo) and has the status line drawn again (through
// paramsstatusline).
void systemparameters();

// The PRINTER PARAMETER MENU page, 68 fields: printer port, end of line,
// margin, IBM compatible, use of the setup codes, the 7 setup bytes and
// the 8 printer codes (a description and 6 bytes each).  A byte is 0 to
// 128; a 0 ends its sequence (the bytes after it become 0), and a byte
// after a 0 is not asked.  A save hands the printer settings to the output
// engine (emitsettings) and the IBM flag to the console.
void printerparameters();

// Draws the status line again (row 25 with the key bar), after the colour
// scheme changed.  Installed by the shell at start-up (params never sees
// the shell); nullptr draws nothing.
extern void (*paramsstatusline)();

// The module's state as at program start: no status-line routine, the
// error-bell choice that of the settings block.  For test fixtures.
void paramsreset();

}  // namespace vx
