// Start-up and the main loop of the run.
//
// The order matters: the clock is read first (the logged-on time counts from
// it); the files are opened before the console, so a missing or damaged file
// is a plain line on standard output with nothing drawn; the help topics are
// built before the console and the help file opened after it; then the status
// line, the intro, the disk-space estimate and the main menu.
#include <csignal>

#include "console/colours.h"
#include "console/frames.h"
#include "console/keys.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "help/help.h"
#include "pages/search.h"
#include "phone/phone.h"
#include "params/params.h"
#include "platform/platform.h"
#include "shell/intro.h"
#include "shell/shell.h"
#include "shell/shellstate.h"
#include "shell/startopen.h"
#include "company/companydb.h"
#include "storage/database.h"

namespace vx {

uint32_t starttime = 0;

bool consoleisopen = false;

namespace {

void infokey(int) { infoscreen(); }

// A key wait that finds no key makes the last sync durable in the files
// by themselves only after a long idle (companysettle).
void settleidle() { companysettle(); }

// Row 25: blank in the reverse attribute, then the key bar (the clock is
// drawn at the next key read).  Again when the screen type changes.
void statusline() {
  ttymove(25, 1);
  ttyprintf(colourreverse(), "%80s", "");
  keybar(0);
}

// The hot keys that belong to the layers above the console: help, the
// information window, the dialer and the search (which act only on the
// company pages).
void installhotkeys() {
  ttysethotkey(KEY_HELP, helphotkey);
  // The headers of the last sync are made durable once the user is idle:
  // at the first wait for a key that finds none waiting.
  ttysetidle(settleidle, 0);
  ttysethotkey(KEY_INFO, infokey);
  ttysethotkey(KEY_DIAL1, pagedial);
  ttysethotkey(KEY_DIAL2, pagedial);
  ttysethotkey(KEY_INCALL, pagedial);
  ttysethotkey(KEY_SEARCH, searchkey);
}

}  // namespace

bool shelljournal = true;

void shellmain() {
  // A file that reaches the size limit fails its write, as a full disk
  // does, instead of ending the run with the files flagged.
  std::signal(SIGXFSZ, SIG_IGN);
  starttime = datetimenow();
  producttitle = kProductName;
  // Every sync of the company database goes through its redo journal.
  btUseJournal(shelljournal);
  openbase(kBaseName);
  platform().setshutdownhook(shellshutdown);
  helpinit();

  ttyopen(colour(COL_CYAN));
  consoleisopen = true;
  installhotkeys();
  ttymove(24, 1);
  ttyclreol(colour(COL_CYAN));
  helpopen(kHelpFileName);
  statusline();
  paramsstatusline = statusline;

  intro();

  roomleft = diskroom();
  ttymove(24, 1);
  ttyprintf(colour(COL_LRED), "Disk has space for %s new companies", numfmt(",", roomleft));

  for (;;) {
    mainmenu();
    if (exitquestion()) quit();
  }
}

}  // namespace vx
