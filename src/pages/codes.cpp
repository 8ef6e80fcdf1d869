// The codes screen and the codes list.
//
// The codes screen edits the names in the in-memory settings block and
// writes the whole block back to the settings file; the codes list reads the
// names from that block whenever it is drawn.  Code numbers on the screen
// run from 1 (A) to 12 (L); slot i - 1 of codenames holds code i's name.
#include "pages/codes.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "company/record.h"
#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "settings/settingsheader.h"
#include "storage/errtext.h"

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

// The question of code i, at (22,1) and not blanking the rest of the row.
void codeprompt(int i) {
  ttymove(22, 1);
  ttyprintf(colour(COL_LCYAN), "code %c: ", kLetters[i - 1]);
}

// Code i is the name slot i - 1 of the settings block; the line editor's
// field is 12 wide, so at most 11 characters can be typed into the
// 13-byte slot.
constexpr std::array<FieldDef, kCodes> codefields() {
  std::array<FieldDef, kCodes> t{};
  for (int i = 0; i < kCodes; ++i) {
    t[i].offset = static_cast<uint16_t>(offsetof(SettingsHeader, codenames) +
                                        i * sizeof(SettingsHeader::codenames[0]));
    t[i].size = sizeof(SettingsHeader::codenames[0]);
    t[i].kind = FK_TEXT;
    t[i].helpkey = "c_cname";
    t[i].inwidth = 12;
  }
  return t;
}
constexpr std::array<FieldDef, kCodes> kCodeFields = codefields();

// Edits the names from code codecur on (from A when first) until ESC at the
// start of a field.  Returns codechanged: 1 once any name was entered.
int codesfields(bool first) {
  if (first) {
    codechanged = 0;
    codecur = 1;
  }
  FieldPage page{.labels = kCodeLabels, .fields = kCodeFields.data(), .count = kCodes,
                 .record = &settings};
  page.lens = codelen;
  page.prompt = codeprompt;
  page.draw = codeshow;
  codecur = fpedit(page, codecur, codechanged);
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
