// The codes screen and the codes list.
//
// The codes screen edits the names in the in-memory settings block and
// writes the whole block back to the settings file; the codes list reads the
// names from that block whenever it is drawn.  Code numbers on the screen
// run from 1 (A) to 12 (L); slot i - 1 of codenames holds code i's name.
#include "pages/codes.h"

#include <cstring>
#include <string>

#include "company/record.h"
#include "console/colours.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx {

char markedcodes[13] = "";
int allcodes = 1;

namespace {

constexpr int kCodes = 12;
constexpr const char* kLetters = "ABCDEFGHIJKL";

// The labels are padded so that every name field starts in column 14.
const char* const kCodeLabels[] = {
    "0401CODE A :     ", "0501CODE B :     ", "0601CODE C :     ", "0701CODE D :     ",
    "0801CODE E :     ", "0901CODE F :     ", "1001CODE G :     ", "1101CODE H :     ",
    "1201CODE I :     ", "1301CODE J :     ", "1401CODE K :     ", "1501CODE L :     ",
    nullptr,
};

// Working values of one visit to the codes screen.  codelen holds, per code
// 1..12, the length of the name as last drawn (the highlight's width); it
// exists only while the screen runs.
int16_t* codelen = nullptr;
int codecur = 1;
int codechanged = 0;

uint8_t swapnibbles(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

// Draws code i's name in its field.
void codeshow(int i) {
  const std::string name = codename(i - 1);
  codelen[i] = static_cast<int16_t>(name.size());
  ttymove(labelrow(kCodeLabels, i), labelfieldcol(kCodeLabels, i));
  ttyblank(colour(COL_GREY), 12);
  ttyputs(colour(COL_WHITE), name.c_str());
}

void codesshow() {
  ttymove(2, 1);
  ttyclreol(colour(COL_CYAN));
  showstamp(colour(COL_GREEN), settings.added, settings.changed);
  for (int i = 1; i <= kCodes; ++i) codeshow(i);
}

// Edits the names from code codecur on (from A when first) until ESC at the
// start of a field.  Returns codechanged: 1 once any name was entered.
int codesfields(bool first) {
  if (first) {
    codechanged = 0;
    codecur = 1;
  }
  for (;;) {
    ttyhilite(swapnibbles(colour(COL_GREY)), colour(COL_WHITE), labelrow(kCodeLabels, codecur),
              labelfieldcol(kCodeLabels, codecur), codelen[codecur]);
    ttymove(22, 1);
    ttyprintf(colour(COL_LCYAN), "code %c: ", kLetters[codecur - 1]);
    askstr(12, "hudlr", nullptr, "c_cname");
    if (inentered) {
      char* slot = settings.codenames[codecur - 1];
      std::memset(slot, 0, sizeof settings.codenames[0]);
      std::memcpy(slot, inbuf, strnlen(inbuf, sizeof settings.codenames[0] - 1));
    }
    if (ttyabort) break;
    if (inentered) {
      codechanged = 1;
      codeshow(codecur);
    }
    codecur = nextfield(codecur, kCodes);
  }
  ttyunhilite();
  ttymove(24, 1);
  return codechanged;
}

// A save that did not reach the file is said on row 24, so the operator
// knows the names will not be there next time.
void savesettings() {
  if (settingssave()) return;
  ttyerror();
  ttyprintf(colour(COL_LRED), "codes not saved - %s", errtext());
}

}  // namespace

void codesmenu() {
  drawlabels(colour(COL_LCYAN), "CODES MENU", kCodeLabels);
  int16_t lens[kCodes + 1] = {};
  codelen = lens;
  if (!settingsread()) {
    codelen = nullptr;
    return;
  }
  const SettingsHeader before = settings;
  setfields(kCodeLabels);
  codesshow();
  if (codesfields(true)) {
    int answer;
    for (;;) {
      ttymsg22(colour(COL_LCYAN), "save changes?  ");
      answer = askyn(nullptr, "sys_save");
      if (answer != -1) break;
      codesfields(false);
    }
    if (answer == 0) settings = before;
    savesettings();
  }
  codelen = nullptr;
}

void codelist(uint16_t codes, int row) {
  const char* marked = allcodes == 1 ? kLetters : codeletters(codes);
  std::strncpy(markedcodes, marked, sizeof markedcodes - 1);
  markedcodes[sizeof markedcodes - 1] = 0;

  ttymove(row, 1);
  int col = 3;
  size_t next = 0;  // the next marked letter not yet taken
  for (int i = 0; i < kCodes; ++i) {
    const char letter = kLetters[i];
    const bool ismarked = markedcodes[next] == letter;
    const std::string name = codename(i);
    if (name.empty()) {
      if (ismarked) ++next;
      continue;
    }
    ttymove(row, col);
    if (ismarked) {
      ttyprintf(colour(COL_YELLOW), "*%c - %s", letter, name.c_str());
      ++next;
    } else {
      ttyprintf(colour(COL_CYAN), " %c - %s", letter, name.c_str());
    }
    if (col == 60) {
      col = 3;
      ++row;
    } else {
      col += 19;
    }
  }
}

}  // namespace vx
