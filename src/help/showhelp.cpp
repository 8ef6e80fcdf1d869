// The F1 handler: help for the prompt being answered, or the bell and "No
// help available" on row 24 when there is none to show.
#include <cctype>

#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "help/help.h"
#include "help/helpfile.h"
#include "platform/platform.h"

namespace vx {

namespace {

// HELPSHOW set and not empty: which key is being looked up, on row 24.
void showkey() {
  const char* show = platform().envvar("HELPSHOW");
  if (show == nullptr || *show == '\0') return;
  char upper[32] = "NOHELP";
  if (helptopic != nullptr && *helptopic != '\0') {
    size_t i = 0;
    for (; i + 1 < sizeof upper && helptopic[i] != '\0'; ++i)
      upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(helptopic[i])));
    upper[i] = '\0';
  }
  ttyprintf(colour(COL_LRED), "help for %s - ", upper);
  ttyclreol(colour(COL_CYAN));
}

}  // namespace

int showhelp() {
  ttymove(24, 1);
  showkey();
  const int row = ttyrow(), col = ttycol();
  const bool haskey = helptopic != nullptr && *helptopic != '\0';
  if (haskey && helpisopen() && helptableready() && helpview() == 1) return 1;
  ttybell();
  ttymove(row, col);
  ttyputs(colour(COL_LRED), "No help available");
  ttyclreol(colour(COL_LRED));
  return 0;
}

void helphotkey(int) { showhelp(); }

}  // namespace vx
