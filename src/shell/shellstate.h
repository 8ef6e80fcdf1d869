// State shared by the files of the shell and nothing else.
#pragma once

namespace vx {

// True from the console's open at start-up until shellclose gives it back.
extern bool consoleisopen;

// The routine the platform runs when the session is ended from outside
// (SIGHUP, SIGTERM): shellclose, then the end of the run with status 0.
[[noreturn]] void shellshutdown();

// Puts menuhooks back to their defaults (shellreset).
void menureset();

}  // namespace vx
