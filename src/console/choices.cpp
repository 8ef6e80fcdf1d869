// showchoices: the word list beside a letter prompt, drawn at the cursor.
#include "console/choices.h"

#include "console/colours.h"
#include "console/screen.h"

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
    // A word begins at a non-blank that starts the text or follows a blank, so a run of blanks
    // counts once. In "Browse Next" B makes word 0 and N word 1; index -1 therefore matches
    // nothing.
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

}  // namespace vx
