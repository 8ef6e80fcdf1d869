// showstamp: a record's added/changed note, drawn at the cursor.
#include "console/stampshow.h"

#include "console/screen.h"
#include "dates/dates.h"

namespace vx {

void showstamp(int attr, uint32_t added, uint32_t changed) {
  if (added == 0) {
    ttyputs(attr, "BEING ADDED");
  } else {
    Stamp t = added;
    if (changed == 0 || changed == added) {
      ttyputs(attr, "ADDED ON ");
    } else {
      ttyputs(attr, "LAST CHANGED ON ");
      t = changed;
    }
    ttyputs(attr, datetimefmt("%dd %N3 %yy at %hh:%MM", t));
    ttyputs(attr, pmflag ? "pm" : "am");
  }
  ttyclreol(attr);
}

}  // namespace vx
