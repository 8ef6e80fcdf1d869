// The orderly exit and the close of what the run holds open.
//
// quit is the only normal end of a run: the operator's yes to the exit
// question or ESC on the intro.  The shutdown hook that the platform runs on
// SIGHUP or SIGTERM goes through the same close, so a closed terminal window
// leaves the database and the settings file as an exit would.
#include <cstdlib>
#include <string>

#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "shell/shellstate.h"
#include "shell/startopen.h"

namespace vx {

namespace {

bool baseclosed = false;
bool closed = false;
// Why the database's close failed; "" when it closed whole.
std::string closefailed;

// The company database (which writes out what it still holds) and the
// settings file, once.  Every way out does this before it touches the
// terminal: a terminal that is gone (a closed window, a dead pipe on the
// program's output) must not keep the files from being closed.
void closefiles() {
  if (baseclosed) return;
  baseclosed = true;
  closefailed = closebase();
}

}  // namespace

std::string loggedon(uint32_t from, uint32_t to) {
  const long long days =
      static_cast<long long>(stampday(to)) - static_cast<long long>(stampday(from));
  long long secs = days * 86400 + stampseconds(to) - stampseconds(from);
  if (secs < 0) secs = 0;
  return std::to_string(secs / 3600) + " hours " + std::to_string(secs % 3600 / 60) +
         " minutes " + std::to_string(secs % 60) + " seconds";
}

void shellclose() {
  if (closed) return;
  closed = true;
  closefiles();
  if (consoleisopen) {
    ttyclose();
    consoleisopen = false;
  }
}

void shellreset() {
  baseclosed = false;
  closed = false;
  closefailed.clear();
  shelljournal = true;
  consoleisopen = false;
  starttime = 0;
  menureset();
}

void quit() {
  const std::string elapsed = loggedon(starttime, datetimenow());
  closefiles();
  if (consoleisopen) {
    const int cyan = colour(COL_CYAN);
    ttyclear(cyan);
    ttyclrmsg(cyan);
    ttymove(25, 1);
    ttyclreol(cyan);
    ttyrefresh();
  }
  shellclose();
  if (!closefailed.empty()) {
    // The operator has left the screen: the last word must say that the
    // latest changes may not be in the files.
    platform().writeout("the last changes could not be written to the files: " + closefailed + "\n");
    platform().writeout("run \"veldrix-admin check\" in this folder before the next start\n");
    platform().exitprocess(1);
  }
  platform().writeout("Thanks for using VELDRIX\n");
  platform().writeout("You were logged on: " + elapsed + "\n");
  platform().exitprocess(0);
  std::abort();  // not reached: exitprocess does not return
}

void shellshutdown() {
  shellclose();
  platform().exitprocess(0);
  std::abort();  // not reached
}

}  // namespace vx
