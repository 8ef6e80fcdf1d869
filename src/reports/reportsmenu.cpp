// The reports menu: the destination first, then twelve reports, the six
// built-in lists on the left and the template runs on the right.
//
// Items 8 to 12 carry room for the form's name: each is a 37-character
// positioned string in a 38-byte buffer, and a named form reads, for
// example, "8.  Form 1 (Invoice)".
#include <cstdio>
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/menus.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/template.h"
#include "settings/settingsheader.h"

namespace vx {

namespace {

constexpr int kItems = 12;
constexpr int kFormItem = 7;      // items 8..12 (0-based 7..11) are forms 1..5
constexpr int kNameAt = 4 + 11;   // the name's place in the positioned string

char formitems[kFormCount][38];

const char* const kFormText[kFormCount] = {
    "08448.  Form 1                       ", "10449.  Form 2                       ",
    "124410. Form 3                       ", "144411. Form 4                       ",
    "164412. Form 5                       ",
};

const char* items[kItems + 1] = {
    "06061.  Today's Contacts", "08062.  Week's Contacts", "10063.  Company List",
    "12064.  Telephone List",   "14065.  Phone Log",       "16066.  Letter Log",
    "06447.  Mailing Labels",   formitems[0],              formitems[1],
    formitems[2],               formitems[3],              formitems[4],
    nullptr,
};

const char* const kHelp[kItems] = {
    "cscan_today", "cscan_week", "cscan_com",  "cscan_tlist", "cscan_ph",   "cscan_letter",
    "cscan_form",  "cscan_form", "cscan_form", "cscan_form",  "cscan_form", "cscan_form",
};

void draw() { ttytitle(colour(COL_CYAN), "VELDRIX REPORTS"); }

void dotoday(int) { runtodays(); }
void doweek(int) { runweeks(); }
void docompany(int) { runcompanylist(); }
void dophone(int) { runphonelist(); }
void dolog(int) { runphonelog(); }
void doletter(int) { runletterlog(); }
// The mailing labels and form letters are template runs (items 7 to 12).
void doform(int cur) { templaterun(cur + 1); }

const MenuHandler kHandlers[kItems] = {
    dotoday, doweek, docompany, dophone, dolog, doletter,
    doform,  doform, doform,    doform,  doform, doform,
};

void nameforms() {
  for (int f = 0; f < kFormCount; ++f) {
    std::memcpy(formitems[f], kFormText[f], 38);
    const std::string name = formname(f + 1);
    if (name.empty()) continue;
    char text[24];
    std::snprintf(text, sizeof text, "(%.20s)", name.c_str());
    std::memcpy(formitems[f] + kNameAt, text, std::strlen(text));
  }
}

}  // namespace

void reportsmenu() {
  if (emitwhere(colour(COL_CYAN), "VELDRIX REPORTS") != 0) return;
  nameforms();
  runmenu(colour(COL_CYAN), draw, items, kHandlers, kHelp);
  emitclose();
}

}  // namespace vx
