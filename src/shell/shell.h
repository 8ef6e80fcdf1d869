// The program shell: the run from start-up to the orderly exit.
//
// shellmain opens the settings and the company database, the console and
// the help file, shows the intro and the disk-space estimate, and runs the
// main menu until the operator confirms the exit; quit closes everything
// and writes the closing lines.  This module also owns the status line's key
// bar, the miscellaneous menu, the change of today's date and the estimate
// of how many more companies fit on the disk.
//
// Screen positions are 1-based rows and columns, as in the console.  Times
// are the 32-bit stamps of the date library (day number in the high half,
// seconds since midnight / 2 in the low half).
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Texts of the product, shown on the main menu, the intro and in the
// information window.
inline constexpr const char* kProductName = "VELDRIX";
inline constexpr const char* kVersionText = "1.0";
inline constexpr const char* kReleaseText = "23 Jan 88";
// Base name of the settings header and the company database files.
inline constexpr const char* kBaseName = "veldrix";
// The help file, looked up by the help module.
inline constexpr const char* kHelpFileName = "veldrx10.hlp";

// The clock stamp taken first thing at start-up; quit measures the logged-on
// time from it.
extern uint32_t starttime;

// Whether shellmain keeps the company database's redo journal (on; a test
// of the direct writes the storage layer falls back to turns it off).
// shellreset puts it back on.
extern bool shelljournal;

// Runs the program: start-up in its fixed order, then the main menu until
// the exit is confirmed.  Never returns: the run ends in quit (status 0) or,
// when a file or the console cannot be opened, with a line on standard
// output and status 1 (platform().exitprocess).
// REQUIRES: a platform is installed (setplatform).
[[noreturn]] void shellmain();

// The orderly exit: the logged-on time is measured, the screen cleared and
// the console given back, the company database and the settings file closed,
// then "Thanks for using VELDRIX" and "You were logged on: ..." written to
// standard output, and the run ends with status 0.  Never returns.
[[noreturn]] void quit();

// Closes what the run holds open, in quit's order: the company database
// (which writes out what it still holds) and the settings file first, then
// the console, so that nothing touches the terminal before the files are
// closed.  Each is closed once; a second call does nothing.  Used by quit and by the
// shutdown hook that SIGHUP and SIGTERM run.
void shellclose();

// Puts the shell's own state back as at program start, closing nothing:
// shellclose armed again, the console not open, starttime 0 and menuhooks
// at their defaults.  (The modules below have resets of their own.)  For
// test fixtures.
void shellreset();

// The logged-on time between two clock stamps as "%H hours %M minutes %S
// seconds" (e.g. "0 hours 2 minutes 0 seconds").  Whole days between the
// stamps count, so a run across midnight is measured right; a later stamp
// before the earlier one gives 0 seconds.
std::string loggedon(uint32_t from, uint32_t to);

// Key bar on row 25, columns 1-73, in the reverse attribute; form 0 the short
// bar, form 1 the long one with the dial and incoming-call keys.  The cursor
// is left after the bar.
void keybar(int form);

// On a display that leaves the status line out (24 rows), says on row 24
// that the key bar is hidden and F1 lists the keys (the intro's help does);
// on a full display does nothing.
void keybarnotice();

// The miscellaneous menu (printer and system parameter menus); returns when
// the operator presses ESC at its option prompt.
void miscmenu();

// The screen that changes today's date.  Nothing entered leaves today as it
// was; a valid date becomes today for every screen, page and report, while
// the status-line clock and record stamps keep the system clock.
void changedate();

// Routines behind menu items whose screens live in other modules.  A null
// entry makes the item return straight to its menu.  A screen is wired in by
// setting its entry in shellmain, before the main menu first runs.
struct MenuHooks {
  void (*companypages)() = nullptr;        // main menu 1
  void (*reportsmenu)() = nullptr;         // main menu 2
  void (*printscreens)(int attr) = nullptr;    // main menu 4, with colour(COL_CYAN)
  void (*discardscreens)(int attr) = nullptr;  // main menu 5, with colour(COL_CYAN)
  void (*printerparams)() = nullptr;       // miscellaneous menu 1
  void (*systemparams)() = nullptr;        // miscellaneous menu 2
};
extern MenuHooks menuhooks;

// The main menu: runs until ESC at its option prompt.  (shellmain asks the
// exit question after it.)
void mainmenu();

// The exit question on its own screen: returns 1 when the operator answered
// yes, 0 for no or nothing (ESC).
int exitquestion();

}  // namespace vx
