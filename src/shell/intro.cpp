// The intro screen shown once at start-up, and the typewriter effect it
// uses for the contact block.
//
// Layout (1-based rows and columns): the logo on rows 2-9 from column 4 with
// its shadow one row lower and one column to the right, a double frame over
// rows 12-22 and columns 3-74 holding the name, version, notice and contact
// block, and the prompt on row 23.
#include "shell/intro.h"

#include "console/colours.h"
#include "console/frames.h"
#include "console/keys.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace vx {

const char* const intrologo[kLogoRows] = {
    " @@    @@  @@@@@@@@  @@        @@@@@@    @@@@@@@   @@@@@@  @@    @@",
    " @@    @@  @@        @@        @@   @@   @@    @@    @@     @@  @@",
    " @@    @@  @@        @@        @@    @@  @@    @@    @@      @@@@",
    " @@    @@  @@@@@@    @@        @@    @@  @@@@@@@     @@       @@",
    "  @@  @@   @@@@@@    @@        @@    @@  @@@@@       @@       @@",
    "  @@  @@   @@        @@        @@    @@  @@  @@      @@      @@@@",
    "   @@@@    @@        @@        @@   @@   @@   @@     @@     @@  @@",
    "    @@     @@@@@@@@  @@@@@@@@  @@@@@@    @@    @@  @@@@@@  @@    @@",
};

namespace {

constexpr const char* kNotice = "Companies, contacts, calls and letters - all in one place";
constexpr const char* kContactHeading = "For product information contact: ";
// Short on purpose: the heading and these lines are typed out at 2 ticks a
// character, and together they must take under 5 seconds.
constexpr const char* kContact[3] = {
    "your dealer",
    "",
    "",
};
constexpr const char* kPrompt = "Press any key to continue, F1 for a short tutorial -";

// A click: the shortest tone the speaker makes.
constexpr unsigned kClickDivisor = 100;
// The tone before the prompt: about 1193 Hz for 2 ticks.
constexpr unsigned kReadyDivisor = 1000;
constexpr unsigned kReadyTicks = 2;
// Time each typed-out character takes.
constexpr unsigned kTypeTicks = 2;

void drawlogo() {
  for (int d = 0; d < kLogoRows; ++d) {
    const char* row = intrologo[d];
    for (int i = 0; row[i] != 0; ++i) {
      if (row[i] != '@') continue;
      ttymove(d + 3, i + 5);
      ttyputc(colour(COL_LBLUE), LINE_SHADELIGHT);
      if (i + 4 <= 80) {
        ttymove(d + 2, i + 4);
        ttyputc(colour(COL_LCYAN), LINE_SHADEDARK);
      }
    }
  }
}

}  // namespace

void typeout(int attr, const char* text) {
  const char* p = text;
  for (; *p != 0 && !platform().keywaiting(); ++p) {
    ttyputc(attr, static_cast<unsigned char>(*p));
    ttyrefresh();
    if (*p != ' ') platform().tone(kClickDivisor, 0);
    platform().waitticks(kTypeTicks);
  }
  if (*p == 0) return;
  // A key is waiting: the operator has seen enough, the rest goes at once.
  for (; *p != 0; ++p) ttyputc(attr, static_cast<unsigned char>(*p));
  ttyrefresh();
}

void intro() {
  ttymove(1, 1);
  ttyclrbelow(colour(COL_CYAN));

  ttymove(13, 7);
  ttyputs(colour(COL_YELLOW), kProductName);
  ttyprintf(colour(COL_LCYAN), " Version %s - %s", kVersionText, kReleaseText);
  ttymove(14, 7);
  ttyputs(colour(COL_LGREEN), kNotice);
  drawbox(colour(COL_LGREEN), 12, 3, 10, 71, 1);
  drawlogo();
  keybarnotice();

  ttymove(16, 7);
  typeout(colour(COL_LCYAN), kContactHeading);
  ttymove(18, 18);
  typeout(colour(COL_YELLOW), kContact[0]);
  ttymove(19, 18);
  typeout(colour(COL_LGREEN), kContact[1]);
  ttymove(20, 18);
  typeout(colour(COL_LGREEN), kContact[2]);

  // A key pressed during the typeout is the answer to the prompt: it is
  // still waiting, and ttywait takes it at once.
  if (!platform().keywaiting()) platform().tone(kReadyDivisor, kReadyTicks);
  ttymsg23(colour(COL_LCYAN), kPrompt);
  ttywait("intro");
  if (ttyabort) quit();
}

}  // namespace vx
