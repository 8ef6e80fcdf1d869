// Display helpers of the prompts: showchoices, the word list beside a letter
// prompt, and showstamp, a record's added/changed note.  Both draw at the
// cursor.
#include "console/colours.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "dates/dates.h"

namespace vx {

void showchoices(const char* words, int index) {
  if (words == nullptr) return;
  int word = -1;
  bool inword = false;
  for (const char* p = words; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      inword = false;
      ttyputc(colour(COL_CYAN), c);
      continue;
    }
    if (!inword) {
      inword = true;
      ++word;
    }
    int attr;
    if (word == index)
      attr = colourreverse();
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      attr = colourbright(COL_GREEN);
    else
      attr = colour(COL_CYAN);
    ttyputc(attr, c);
  }
}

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
