// The miscellaneous menu: the printer and the system parameter menus.
#include "console/colours.h"
#include "console/frames.h"
#include "console/menus.h"
#include "shell/shell.h"

namespace vx {

namespace {

// The nullptr ends the list; kMiscHandlers and kMiscHelp carry no end mark, so a new item needs an
// entry at the same index in both.
const char* const kMiscItems[] = {
    "05141.  Printer parameter menu",
    "07142.  System parameter menu",
    nullptr,
};

const char* const kMiscHelp[] = {"misc_pp", "misc_sp"};

// The hook is looked up at each choice, so one set after the tables are built still counts;
// menureset leaves it null.
void doprinterparams(int) {
  if (menuhooks.printerparams) menuhooks.printerparams();
}
void dosystemparams(int) {
  if (menuhooks.systemparams) menuhooks.systemparams();
}

const MenuHandler kMiscHandlers[] = {doprinterparams, dosystemparams};

void drawmisc() { ttytitle(colour(COL_CYAN), "MISCELLANEOUS MENU"); }

}  // namespace

void miscmenu() { runmenu(colour(COL_CYAN), drawmisc, kMiscItems, kMiscHandlers, kMiscHelp); }

}  // namespace vx
