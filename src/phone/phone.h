// The telephone: dialing the current company through a modem (or a dial
// command), logging incoming calls, and the call timer.
//
// The dialer runs as the hot-key handler of F3 (dial(0), phone 1), F4
// (dial(1), phone 2) and F9 (dial(2), an incoming call), which the shell
// installs in the console's hot-key table.  It acts only while dialok
// (console/keys.h) is set, that is while the company pages show a company,
// and works on the current company buffer (curcompany), which it writes
// back to the company database after every logged call.
//
// The modem is a Hayes-compatible one on the serial port of the system
// parameters (settingsmodem(): 0-3 for COM1-COM4, below 0 for none), told
// "\rATDT" (tone, settings.tone 1) or "\rATDP" (pulse) and the dial string,
// then "\rATH\r" to hang up once the operator has picked up the handset.
// Without a modem port nothing is sent and calls are still logged.  When
// the environment variable VELDRIX_DIAL names a command, F3 and F4 run
// that command with the number (dialcommandnumber) as its one argument
// instead of using the serial line.
//
// Rows and columns are 1-based; messages go to row 24.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace vx {

// The serial parameter byte the modem port is opened with: 300 baud, no
// parity, 1 stop bit, 8 data bits.
constexpr unsigned char kModemParams = 0x43;

// Longest dial string: an optional "1", the 20 characters of a phone
// number slot and the carriage return.
constexpr int kDialMax = 22;

// The hot-key handler: which = 0 dials phone 1, 1 dials phone 2, 2 logs an
// incoming call.  While a company page is being edited (dialok clear and
// pageediting set, console/keys.h) it rings the bell and says "finish or
// leave the edit first" on row 24.  Rings the bell and does nothing else
// when dialok is otherwise clear, when the company database holds no
// company, or when which is anything else.  Otherwise sounds the alert tone and then:
//   incoming call: "Incoming call from <name> logged." on row 24, then
//     logcall('i') (which times the call);
//   a dial: with a modem port, the port is initialised first; a port that
//     cannot be used ends the dial with the bell and "Modem on COM<n> not
//     usable - <device>: <reason>" on row 24, nothing logged.  A number whose dial string
//     is shorter than 8 characters is refused on row 24 ("Not a legal
//     phone number - <number>" or "No phone 1 phone number") and nothing
//     is logged.  Otherwise row 24 asks "Dialing - pick up phone then press
//     (Busy Noanswer Ok) : ", the number is dialed, one key is read (dialok
//     clear meanwhile, so F3, F4 and F9 only ring the bell), row 24 says
//     "Done.", the modem hangs up, and the call is logged with logcall: b
//     busy, n no answer, any other key ok.  A dial command runs while the
//     question is shown (dialcommand; a key typed meanwhile is the
//     answer); one that cannot be run, fails, or runs past its limit is
//     said on row 24 and nothing is logged.
// The cursor is put back where the interrupted prompt had it; the screen
// under row 24 is left as it was.
void dial(int which);

// Writes the dial string of number into out and returns its length, the
// carriage return included.  Only the characters before the first 'x' or
// 'X' (an extension) count: their digits and commas are copied in order,
// everything else dropped, and when they hold exactly 10 digits a "1" goes
// first.  The text ends with "\r" and a zero.  At most 20 characters of
// number are read (a phone number slot), so the result is at most 22
// characters; a shorter number ends at its zero.
// REQUIRES: number != nullptr; out holds kDialMax + 1 bytes.
int dialstring(const char* number, char* out);

// What a dial command gets as its one argument for number: the dial string
// without its carriage return ("15055551234"), except that a number
// written with a leading "+" keeps it and gets no long-distance "1":
// "+49 30 1234567" gives "+49301234567" (softphones and tel: openers want
// the country code marked).  REQUIRES: number != nullptr.
std::string dialcommandnumber(const char* number);

// How long a dial command may run (ticks of 18.2 Hz): 10 seconds.  It
// should return once the call is placed.
constexpr unsigned kDialLimitTicks = 182;
constexpr int kDialLimitSeconds = 10;

// Runs command with number as its one argument through the platform (no
// shell: the argument cannot change what is run; standard streams away
// from the screen), for at most kDialLimitTicks.  While it runs the clock
// on the status line is kept and the screen refreshed, and the first key
// typed (not a hot key: those ring the bell) is put in *answer, 0 when
// none came.  Returns what became of the command.
// REQUIRES: command and answer are not nullptr.
CommandResult dialcommand(const char* command, const std::string& number, int* answer);

// Logs a call of the current company: pushes a new entry onto its phone
// log (callpush: entry 0 stamped now, status, no duration, no message),
// runs the call timer unless status is 'b' or 'n', and writes the company
// back to the database.  When that write fails the company buffer is put
// back as it was before the call (so the pages show what is stored) and
// row 24 says "Call not logged - <reason>".  The cursor is put back.
void logcall(char status);

// Times the call in entry 0 of the current company's phone log: a box over
// rows 6-14, columns 23-57 shows the start time and the elapsed time,
// renewed every second, and takes a message of at most 30 characters
// until Enter or ESC.  Then the screen under the box is put back and entry
// 0 gets `elapsed` (seconds, at most 32767; a clock that went back gives
// 0) and `message`.  Keys are read straight from the keyboard: hot keys do
// nothing here, function and cursor keys are ignored, and so are control
// characters other than Backspace, Enter and ESC.  The cursor is put back.
// The company is not written to the database (logcall does that).
void calltimer();

}  // namespace vx
