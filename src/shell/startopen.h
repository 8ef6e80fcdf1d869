// The start-up open and the system's file open.
//
// openbase opens the settings file and the company database before the
// console exists; every failure is a plain line on standard output and exit
// status 1.  This module owns the company database handle (`dbhandle`) and
// the current index (`curindex`), which live from start-up to exit.
//
// With the base name "veldrix" the five files are veldrix.hdr (the settings
// block, see settingsheader.h), veldrix.dt and veldrix.nx0 to veldrix.nx2
// (the company database).  The system never creates them; veldrix-admin does.
#pragma once

namespace vx {

// The company database's handle (1 to 10 while open, 0 before openbase and
// after closebase).
extern int dbhandle;
// The company database's current index: 0 company name, 1 product, 2 SIC
// code.  0 after openbase; the index change of the header page sets it.
extern int curindex;

// Access flags of fileopen; combine one of FO_RDONLY, FO_WRONLY, FO_RDWR
// with any of the others.
constexpr int FO_RDONLY = 0x0000;
constexpr int FO_WRONLY = 0x0001;
constexpr int FO_RDWR = 0x0002;
constexpr int FO_CREATE = 0x0100;  // make the file when it does not exist
constexpr int FO_TRUNC = 0x0200;   // empty an existing file
constexpr int FO_EXCL = 0x0400;    // with FO_CREATE: fail when it exists
constexpr int FO_APPEND = 0x0800;  // every write goes to the end
constexpr int FO_BINARY = 0x8000;  // bytes as they are
constexpr int FO_TEXT = 0x4000;    // line ends as the platform keeps them
// Permission of a file made by FO_CREATE.
constexpr int FP_READ = 0x0100;
constexpr int FP_WRITE = 0x0080;

// Opens the file at path.  Returns a handle of at least 0 (a POSIX file
// descriptor, usable with read/write/pread/pwrite/close), or -1 with errnum
// set from the operating system's error.  Text and binary are the same on
// this platform: files keep LF line ends and nothing is translated.  Access
// bits other than those above are ignored.
int fileopen(const char* path, int access, int permission = FP_READ | FP_WRITE);

// Closes a handle of fileopen.  Returns 0, or -1 with errnum set.
int fileclose(int handle);

// The start-up open, in this order: today's date from the clock; the
// settings file base + ".hdr" opened for reading and writing; its first 560
// bytes read and the version checked; the settings applied (settingsapply);
// the company database opened with btOpen(base); curindex = 0.
// Returns only when everything is open.  Otherwise it writes one of these to
// standard output and ends the process with status 1, before anything has
// been drawn:
//   settings file not opened:  "can't open <base>.hdr" and the list of the
//                              five expected files
//   fewer than 560 bytes:      "can't read <base>.hdr - file corrupted, use
//                              backup data"
//   version not 4363:          "wrong data file version - use convert pgm"
//   database not opened:       "can't open <base> - file corrupted, use
//                              backup data"
// REQUIRES: the platform is set; called once, before the console opens.
void openbase(const char* base);

// Hands the settings in the in-memory block to the parts that use them: the
// console's error bells, snow, screen type and IBM-printer choice.  The
// printer setup, end of line, margin, printer number and the modem port are
// read by the output engine and the dialer from settingsheader.h
// (settingssetup, settingseol, settingsmargin, settingsprinter,
// settingsmodem).  The parameter pages call this again after they save.
void settingsapply();

// Closes the company database (btClose, which writes out what the cache
// still holds) and the settings file.  Safe to call when either is closed
// already; used by the exit and by the shutdown on SIGHUP and SIGTERM.
void closebase();

}  // namespace vx
