// The edit loop, the save question and the save of both parameter pages.
#include "params/params.h"
#include "params/paramstate.h"

#include "console/colours.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "reports/output.h"
#include "storage/errtext.h"

namespace vx {

int parambells = -1;
void (*paramsstatusline)() = nullptr;

void paramsreset() {
  parambells = -1;
  paramsstatusline = nullptr;
}

void paramsbell(int on) {
  parambells = on ? 1 : 0;
  ttysetoptions(on != 0, settings.snow != 0, settings.mono != 0, settings.ibmprinter != 0);
}

int paramsedit(const FieldPage& page) {
  int changed = 0;
  int field = 1;
  for (;;) {
    field = fpedit(page, field, changed);
    if (!changed) return 0;
    ttymsg23(colour(COL_LCYAN), "save changes?  ");
    const int answer = askyn(nullptr, "sys_save");
    if (answer == -1) continue;  // back to the fields, the page still changed
    return answer == 1 ? 1 : 0;
  }
}

int paramssave(const SettingsHeader& work, bool rescheme) {
  settings = work;
  // A bell choice the system page put in force without a save stays in
  // force when the printer page saves (its copy holds the file's value);
  // the system page's own save clears parambells first.
  const int bells = parambells >= 0 ? parambells : settings.bells;
  ttysetoptions(bells != 0, settings.snow != 0, settings.mono != 0, settings.ibmprinter != 0);
  emitsettings();
  if (rescheme) {
    // Rows 1-23 are drawn again by the menu the page returns to; the
    // message line and the status line are not, so they are done here.
    ttyvideo();
    ttymsg24(colour(COL_CYAN), "");
    if (paramsstatusline != nullptr) paramsstatusline();
  }
  if (settingssave()) return 1;
  ttyerror();
  ttyprintf(colour(COL_LRED), "settings not saved - %s", errtext());
  return 0;
}

}  // namespace vx
