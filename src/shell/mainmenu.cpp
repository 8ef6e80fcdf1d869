// The main menu and the exit question that follows it.
//
// Every item's handler returns to the menu, which runmenu draws again from
// scratch.  Items whose screens live in other modules go through menuhooks;
// an empty hook simply returns.
#include <cstdio>

#include "reports/savedscreens.h"
#include "pages/pages.h"
#include "pages/codes.h"
#include "reports/reports.h"
#include "console/colours.h"
#include "console/frames.h"
#include "console/menus.h"
#include "console/numbers.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "params/params.h"
#include "shell/shell.h"
#include "shell/shellstate.h"
#include "shell/startopen.h"
#include "company/companydb.h"
#include "storage/database.h"

namespace vx {

namespace {

void companyitem() { companypages(keybar); }

constexpr MenuHooks kDefaultHooks{.companypages = companyitem,
                                  .reportsmenu = reportsmenu,
                                  .printscreens = savedprint,
                                  .discardscreens = saveddiscard,
                                  .printerparams = printerparameters,
                                  .systemparams = systemparameters};

}  // namespace

MenuHooks menuhooks = kDefaultHooks;

void menureset() { menuhooks = kDefaultHooks; }

namespace {

const char* const kMainItems[] = {
    "05141.  Company Menu",       "07142.  Company Reports", "09143.  Edit codes",
    "11144.  Print screens",      "13145.  Discard screens", "15146.  Miscellaneous menu",
    "17147.  Change the date",    nullptr,
};

const char* const kMainHelp[] = {
    "main_menu_1",   "main_menu_2",   "main_menu_3",    "misc_menu_pas",
    "misc_menu_das", "misc_menu_spm", "main_menu_date",
};

void docompany(int) {
  if (menuhooks.companypages) menuhooks.companypages();
}
void doreports(int) {
  if (menuhooks.reportsmenu) menuhooks.reportsmenu();
}
void docodes(int) { codesmenu(); }
void doprintscreens(int) {
  if (menuhooks.printscreens) menuhooks.printscreens(colour(COL_CYAN));
}
void dodiscardscreens(int) {
  if (menuhooks.discardscreens) menuhooks.discardscreens(colour(COL_CYAN));
}
void domisc(int) { miscmenu(); }
void dochangedate(int) { changedate(); }

const MenuHandler kMainHandlers[] = {
    docompany, doreports, docodes, doprintscreens, dodiscardscreens, domisc, dochangedate,
};

// Title, then row 2: the record count at the left, the version ending in
// column 80.
void drawmain() {
  ttytitle(colour(COL_CYAN), "MAIN MENU");
  char version[48];
  std::snprintf(version, sizeof version, "VERSION %s - %s", kVersionText, kReleaseText);
  ttymove(2, 1);
  ttyprintf(colour(COL_LGREEN), "%80s", version);
  ttymove(2, 1);
  ttyprintf(colour(COL_LGREEN), "%s records", numfmt(",", btCount(dbhandle)));
}

}  // namespace

void mainmenu() {
  runmenu(colour(COL_CYAN), drawmain, kMainItems, kMainHandlers, kMainHelp);
}

int exitquestion() {
  ttytitle(colour(COL_CYAN), "EXIT MENU");
  ttymove(3, 1);
  ttyputs(colour(COL_LCYAN), "Exit the Main Menu now?  ");
  return askyn(nullptr, "exit") == 1 ? 1 : 0;
}

}  // namespace vx
