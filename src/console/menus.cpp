// Numbered option menus: runmenu and menumove, which moves the highlight
// between the items with the cursor keys.
//
// Items are positioned strings (labels.h), numbered from 1 for the operator
// and from 0 inside.  Up and Down follow the items that share the current
// item's column, Left and Right those that share its row; all wrap.
#include "console/menus.h"

#include <cstring>

#include "console/colours.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace vx {

int menumove(int n, int cur, const char* const* items) {
  if (n < 1 || cur < 0 || cur >= n) return cur;
  int step = 0;
  bool bycolumn = true;
  switch (incmd) {
    case 'h': return 0;
    case 'u': step = n - 1; break;  // one back, modulo n
    case 'd': step = 1; break;
    case 'l':
    case 'r': step = 1; bycolumn = false; break;
    default: return cur;
  }
  int want = bycolumn ? labelcol(items, cur + 1) : labelrow(items, cur + 1);
  for (int i = (cur + step) % n; i != cur; i = (i + step) % n) {
    int at = bycolumn ? labelcol(items, i + 1) : labelrow(items, i + 1);
    if (at == want) return i;
  }
  return cur;
}

void runmenu(int attr, MenuDraw draw, const char* const* items, const MenuHandler* handlers,
             const char* const* helpkeys) {
  ttyclrbelow(attr);
  int n = 0;
  while (items[n] != nullptr) ++n;
  if (n == 0) return;
  int cur = 0;

  for (;;) {
    ttyabort = 0;
    ttyclrmsg(colour(COL_CYAN));
    if (draw != nullptr) draw();
    drawlabels(colour(COL_LCYAN), nullptr, items);

    for (;;) {
      int textlen = static_cast<int>(std::strlen(items[cur])) - 4;
      ttyhilite(colourreverse(), colour(COL_LCYAN), labelrow(items, cur + 1),
                labelcol(items, cur + 1), textlen);
      ttymove(3, 1);
      ttyputs(colour(COL_LCYAN), "option: ");
      int got = asknum("", 1, n, "hudlr", nullptr, helpkeys[cur]);
      ttyunhilite();
      if (ttyabort) return;
      if (got) {
        cur = static_cast<int>(innumber) - 1;
        break;
      }
      if (incmd == 'e') break;
      cur = menumove(n, cur, items);
    }
    handlers[cur](cur);
  }
}

}  // namespace vx
