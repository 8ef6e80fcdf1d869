// Host services that need no terminal: the clock, the disk-free figure,
// sleeping in timer ticks, and the catching of the signals that end a
// session from outside (SIGHUP when the terminal goes away, SIGTERM at a
// shutdown, SIGINT and SIGQUIT sent by another process; typed at the
// keyboard, Ctrl-C and Ctrl-\ are keys while the terminal is in raw mode).
//
// Times are local; ticks are those of the PC system timer, 18.2 a second.
// These routines are shared by the terminal backend and any other program
// that runs on the real machine.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vx {

// The local date and time of day now.  If the clock cannot be read (no
// local time for the current instant), returns a default LocalTime.
LocalTime hostnow();

// Free bytes available to this user on the file system holding the current
// directory; 0 when it cannot be determined.
uint64_t hostfreebytes();

// Sleeps for n ticks of 1/18.2 s.  Signals do not cut the sleep short.
void hostsleepticks(unsigned ticks);

// Installs handlers for SIGHUP, SIGTERM, SIGINT and SIGQUIT that only note
// the signal, and ignores SIGPIPE (a write to a terminal or pipe that is
// gone then fails with EPIPE).  Safe to call more than once.  Call it before the terminal
// library starts, so that library leaves these signals to us.
void hostcatchsignals();

// True once one of those signals has arrived since hostcatchsignals.
bool hostsignalled();

// Forgets a signal noted so far (the handlers stay), as at program start.
// For test fixtures.
void hostreset();

// The number of the first of those signals that arrived, or 0.
int hostendsignal();

}  // namespace vx
