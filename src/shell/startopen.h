// The start-up open.
//
// openbase opens the settings file (settings/settingsheader.h) and the
// company database (company/companydb.h) before the console exists; every
// failure is a plain line on standard output and exit status 1.
//
// With the base name "veldrix" the five files are veldrix.hdr (the settings
// block, see settingsheader.h), veldrix.dt and veldrix.nx0 to veldrix.nx2
// (the company database).  The system never creates them; veldrix-admin does.
#pragma once

#include <string>

namespace vx {

// The start-up open, in this order: today's date from the clock; the
// settings file base + ".hdr" opened for reading and writing; its first 560
// bytes read and the version checked; the settings applied (settingsapply);
// the company database opened (companyopen).
// First of all every file of base is locked (dbLock, exclusive) for the
// run.  Returns only when everything is open.  Otherwise it writes one of
// these to standard output and ends the process with status 1, before
// anything has been drawn:
//   another copy holds the files: "veldrix is already running in this
//                              folder"
//   veldrix-admin holds them:  "veldrix-admin is working on the files in
//                              this folder: start veldrix again when it has
//                              finished"
//   settings file not opened:  "can't open <base>.hdr" and the list of the
//                              five expected files; when it is not there,
//                              a line naming veldrix-admin init
//   fewer than 560 bytes:      "can't read <base>.hdr - file corrupted, use
//                              backup data"
//   version not 4363:          "wrong data file version - use convert pgm"
//   database not opened:       "can't open <base> - file corrupted, use
//                              backup data"
// REQUIRES: the platform is set; called once, before the console opens.
void openbase(const char* base);

// Closes the company database (btClose, which writes out what the cache
// still holds) and the settings file, and gives up the locks.  Safe to call when either is closed
// already; used by the exit and by the shutdown on SIGHUP and SIGTERM.
// Returns "" when the database was closed whole, else why its last
// changes could not be written (the files are closed and unlocked all the
// same, and stay marked for check and recover).
std::string closebase();

}  // namespace vx
