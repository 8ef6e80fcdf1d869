// The settings header: all of the system's configuration in one block of 560
// bytes, the whole content of the settings file ("veldrix.hdr").  This module
// owns the in-memory copy of the block (`settings`), which lives from
// start-up to exit, and the open settings file (`settingsfile`).
//
// Byte order: integers are little-endian; the block is read and written
// straight into the packed struct below, so only little-endian machines are
// supported.  Text fields are zero-terminated strings in fixed slots (slot
// size = longest text + 1).  Reserved bytes have no use here; they are kept
// exactly as read, because every save writes all 560 bytes from the block.
//
//   OFFSET SIZE FIELD       CONTENTS
//        0    2 version     must be 4363 (0x110B)
//        2    4 added       stamp of the first save; 0 = never saved
//        6    4 changed     stamp of the last save
//       10    1 bells       error bells: 1 on, 0 off
//       11    1 mono        screen type: 1 monochrome, 0 colour
//       12    4 lineend     printer end of line: bytes 12-13 the characters
//                           (LF, CR, LF CR or CR LF), byte 14 the terminating
//                           zero (set to 0 on every save), byte 15 reserved
//       16    2 margin      signed: blanks before each printer line, 0-30
//       18    2 -           reserved
//       20    2 syncfreq    signed: database changes between flushes, 1-20
//       22    1 snow        the display suffers from snow: 1 yes
//       23    1 -           reserved
//       24    1 setupon     1: send the setup codes before printing
//       25    1 lptport     printer port 1-3
//       26    8 setup       up to 7 printer setup bytes (1-128), zero-ended
//       34    1 modemport   modem port: 0 or 1 none, 2-5 first to fourth
//       35  136 prcodes     8 PrinterCode of 17 bytes
//      171  195 codenames   15 slots of 13 (12 + zero): names of codes A-O;
//                           A-L are used, the slots of M, N, O are reserved
//      366    1 tone        dialing: 1 tone, 0 pulse
//      367    2 -           reserved
//      369  155 formnames   5 slots of 31 (30 + zero): names of forms 1-5
//      524    1 ibmprinter  the printer shows PC line drawing: 1 yes
//      525   21 defcity     city of a new company
//      546    3 defstate    state of a new company (two letters, upper case)
//      549   11 defzip      zip of a new company
//
//   PrinterCode (17 bytes)
//        0   11 desc        description (10 + zero)
//       11    6 code        up to 6 bytes (1-128) for the printer; 0 ends early
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/slots.h"

namespace vx {

static_assert(std::endian::native == std::endian::little,
              "the settings block is read straight from disk as little-endian");

constexpr uint16_t kSettingsVersion = 4363;
constexpr int kSettingsSize = 560;
constexpr int kCodeNameSlots = 15;   // A to O; A to L in use
constexpr int kFormCount = 5;
constexpr int kPrinterCodes = 8;

#pragma pack(push, 1)

struct PrinterCode {
  char desc[11];
  uint8_t code[6];
};

struct SettingsHeader {
  uint16_t version;
  uint32_t added;
  uint32_t changed;
  uint8_t bells;
  uint8_t mono;
  char lineend[4];
  int16_t margin;
  uint8_t reserved18[2];
  int16_t syncfreq;
  uint8_t snow;
  uint8_t reserved23;
  uint8_t setupon;
  uint8_t lptport;
  uint8_t setup[8];
  uint8_t modemport;
  PrinterCode prcodes[kPrinterCodes];
  char codenames[kCodeNameSlots][13];
  uint8_t tone;
  uint8_t reserved367[2];
  char formnames[kFormCount][31];
  uint8_t ibmprinter;
  char defcity[21];
  char defstate[3];
  char defzip[11];
};

#pragma pack(pop)

static_assert(sizeof(PrinterCode) == 17);
static_assert(offsetof(PrinterCode, desc) == 0);
static_assert(offsetof(PrinterCode, code) == 11);

static_assert(sizeof(SettingsHeader) == kSettingsSize);
static_assert(offsetof(SettingsHeader, version) == 0);
static_assert(offsetof(SettingsHeader, added) == 2);
static_assert(offsetof(SettingsHeader, changed) == 6);
static_assert(offsetof(SettingsHeader, bells) == 10);
static_assert(offsetof(SettingsHeader, mono) == 11);
static_assert(offsetof(SettingsHeader, lineend) == 12);
static_assert(offsetof(SettingsHeader, margin) == 16);
static_assert(offsetof(SettingsHeader, reserved18) == 18);
static_assert(offsetof(SettingsHeader, syncfreq) == 20);
static_assert(offsetof(SettingsHeader, snow) == 22);
static_assert(offsetof(SettingsHeader, reserved23) == 23);
static_assert(offsetof(SettingsHeader, setupon) == 24);
static_assert(offsetof(SettingsHeader, lptport) == 25);
static_assert(offsetof(SettingsHeader, setup) == 26);
static_assert(offsetof(SettingsHeader, modemport) == 34);
static_assert(offsetof(SettingsHeader, prcodes) == 35);
static_assert(offsetof(SettingsHeader, codenames) == 171);
static_assert(offsetof(SettingsHeader, tone) == 366);
static_assert(offsetof(SettingsHeader, reserved367) == 367);
static_assert(offsetof(SettingsHeader, formnames) == 369);
static_assert(offsetof(SettingsHeader, ibmprinter) == 524);
static_assert(offsetof(SettingsHeader, defcity) == 525);
static_assert(offsetof(SettingsHeader, defstate) == 546);
static_assert(offsetof(SettingsHeader, defzip) == 549);

// The in-memory settings block.  Filled by the start-up open, refreshed by
// settingsread, written by settingssave; nothing else changes it except the
// codes screen and the parameter pages, which edit it before saving.
extern SettingsHeader settings;

// The open settings file (a handle of the file interface), or -1 when none
// is open.  Opened by settingsopen, closed by settingsclose.
extern int settingsfile;

// Opens the settings file at path for reading and writing (closing one that
// was open).  Returns 1 when it is open; 0 when it could not be opened
// (errnum set), settingsfile then -1.
int settingsopen(const char* path);

// Reads the first 560 bytes of the settings file into `settings`, as they
// are (settingsrange.h holds them to the pages' ranges).
// Returns 1 when all 560 bytes were read.  Returns 0 when the file is not
// open, shorter than 560 bytes, or a read fails (errnum set for a failed
// read); `settings` is then left exactly as it was.  A longer file is
// accepted: the bytes after the block are never read or written.
// The version is not checked here (openbase does that at start-up).
int settingsread();

// Stamps a block for saving: `changed` = the current clock stamp, `added`
// the same stamp when it is 0, byte 14 (lineend's terminating zero) = 0.
void settingsstamp(SettingsHeader& s);

// Saves the block: settingsstamp(settings), then the settings file is
// replaced so that a crash or a failure at any step leaves the old file
// whole.  The new file is made beside the old one (path + ".new", a stale
// one removed first) with the old one's permissions, holding the 560
// bytes of `settings` followed by whatever the old file held beyond its
// block; it is synced, renamed over the old one, and the directory synced.
// The run's lock on the file (storage/dblock.h) is taken on the new file
// before the rename and given up on the old one after it, so no second copy
// of the program can start in between.  On success settingsfile is the new
// file's handle (the old handle is closed) and 1 is returned.
// Returns 0 when no file is open, or when a step failed (errnum set; a
// short write counts as ERR_DISKFULL): the old file then still holds its
// old bytes and stays the open settingsfile, and no ".new" file is left
// behind where it can be removed.  When only the directory sync after the
// rename fails, the rename may not last: the old bytes are written back
// into the file now in place (synced), 0 is returned, and settingsfile is
// that file.  The stamps in `settings` are updated either way.
int settingssave();

// The path settingsopen opened; "" when no settings file is open.
const char* settingspath();

// Closes the settings file if one is open; settingsfile becomes -1.
void settingsclose();

// settingsclose, then the in-memory block all zero, as at program start.
// For test fixtures.
void settingsreset();

// Reads the block of the settings file at path (opened for reading only)
// into *out, without touching `settings` or `settingsfile` (the database
// tool's view of a file).  Returns 1 when all 560 bytes were read; 0 when
// the file cannot be opened, is shorter, or a read fails (*out unchanged,
// errnum set for a failure).  When got is not null it receives the number
// of bytes read (-1 for a failed open or read).
int settingsload(const char* path, SettingsHeader* out, long* got = nullptr);

// Makes a new settings file at path holding exactly the block s, synced.
// Returns 1 on success.  Returns 0 when the file exists already (it is left
// alone) or cannot be made, or when the write or sync fails (the partial
// file is removed); errnum says why.
int settingscreate(const char* path, const SettingsHeader& s);

// Hands the settings in the in-memory block to the parts that use them: the
// console's error bells, snow, screen type and IBM-printer choice.  The
// printer setup, end of line, margin, printer number and the modem port are
// read by the output engine and the dialer from the routines below
// (settingssetup, settingseol, settingsmargin, settingsprinter,
// settingsmodem).  The parameter pages call this again after they save.
void settingsapply();

// Fills s with the block of a new installation: version 4363, zero stamps,
// bells on, colour, CR LF line ends, margin 0, syncfreq 5, no setup codes,
// printer on the first port, no modem, tone dialing, a few common printer
// codes, no code names, no form names, no defaults for new companies.
void settingsdefaults(SettingsHeader& s);

// --- reading fields safely ---------------------------------------------
// The block comes from a file and is not trusted: a text slot without its
// terminating zero is read up to the end of its slot, never further.

// (slottext, console/slots.h.)

// Name of code i (0 = A ... 14 = O); "" for i outside 0..14.
std::string codename(int i);
// Name of form n (1 to 5); "" for n outside 1..5.
std::string formname(int n);
// Description of printer code i (0 to 7); "" outside.
std::string printercodedesc(int i);
// The bytes printer code i (0 to 7) sends: its code bytes up to the first 0,
// at most 6; "" for i outside 0..7.
std::string printercodebytes(int i);
std::string defaultcity();
std::string defaultstate();
std::string defaultzip();

// --- settings for the output engine and the dialer ----------------------
// These are the values the start-up open hands to the parts that use them;
// parts that are not built yet read them here.

// The printer setup string: the setup bytes up to the first zero (at most
// 7) when setupon is 1, otherwise "".
std::string settingssetup();
// The printer end-of-line sequence when it is at most 15 characters long:
// sets *eol and returns true.  A longer sequence (no zero within 16 bytes
// of offset 12) returns false: the output engine keeps its default.
bool settingseol(std::string* eol);
// The left margin as stored (the output engine cuts it to 31).
int settingsmargin();
// The printer number: lptport - 1 (0 is the first parallel port).
int settingsprinter();
// The dialer's serial port: modemport - 2; -1 and below mean no modem,
// 0 to 3 the first to fourth serial port.
int settingsmodem();

}  // namespace vx
