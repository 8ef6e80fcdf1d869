// The SELECTION MENU page: nine fields of the selection edited through the
// field-page loop (console/fieldpage.h), then "print report now?  ".
//
// Labels and field places come from kLabels (positioned strings); each
// field's value is drawn by blanking a fixed number of columns in COL_GREY
// and putting the value in COL_WHITE, and the value's length is the width of
// the field's highlight.  The code legend inside the frame (rows 18-20)
// shows the named codes, the selected ones starred.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "company/record.h"
#include "console/colours.h"
#include "console/dateprompt.h"
#include "console/fieldpage.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/menus.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/strutil.h"
#include "dates/dates.h"
#include "reports/output.h"
#include "reports/selection.h"
#include "settings/settingsheader.h"

namespace vx {

namespace {

// Fields are numbered from 1 in drawfield, editable, prompt and stored, following the order of
// kLabels and kDefs. Moving an entry means changing the case numbers in those functions and the
// order of kBlank too.
constexpr int kFields = 9;
constexpr int kLegendRow = 18;

// The first two digits are the row and the next two the column: "1041Thru:" stands in row 10,
// column 41.
const char* const kLabels[] = {
    "0401Sort by:        ", "0601Codes:          ", "0801Name selected:  ",
    "1001From:           ", "1041Thru:  ",          "1201Date selected:  ",
    "1401From:           ", "1441Thru:  ",          "1601Pause in forms? ",
    nullptr,
};

// Columns blanked for each field's value.
constexpr int kBlank[kFields + 1] = {0, 12, 15, 12, 16, 16, 12, 12, 13, 3};

// Filled by drawfield and handed to the page loop through page.lens. Entry 0 is unused.
int16_t hilitewidth[kFields + 1];

// A form run to a printer that prints as it goes: only there can the
// operator change sheets between forms (a spooler prints the whole job once
// the run has ended).
bool formsonprinter() {
  return selection.forms && output.destination == DEST_PRINTER && !output.spooled;
}

const char* notselected(const char* s) { return s[0] != 0 ? s : "not selected"; }

// The code legend: each named code, four to a row at columns 3, 22, 41 and
// 60 from kLegendRow; codes without a name take no place.
void drawlegend() {
  // The three rows are wiped first because the legend is drawn again whenever the code field is.
  for (int r = kLegendRow; r < kLegendRow + 3; ++r) {
    ttymove(r, 2);
    ttyblank(colour(COL_CYAN), 78);
  }
  int shown = 0;
  for (int i = 0; i < 12; ++i) {
    const std::string name = codename(i);
    if (name.empty()) continue;
    const bool marked = selection.allcodes || (selection.codeset & (1 << i));
    // The sixth named code has shown at 5, so it goes to row 19, column 22. Twelve names at most
    // fill rows 18 to 20.
    ttymove(kLegendRow + shown / 4, 3 + 19 * (shown % 4));
    char text[32];
    std::snprintf(text, sizeof text, "%c%c - %s", marked ? '*' : ' ', 'A' + i, name.c_str());
    ttyputs(colour(marked ? COL_YELLOW : COL_CYAN), text);
    ++shown;
  }
}

void drawfield(int i) {
  char value[32] = "";
  switch (i) {
    case 1: {
      static const char* const kSort[] = {"Company name", "Product", "SIC code"};
      std::strcpy(value, kSort[selection.sort >= 0 && selection.sort <= 2 ? selection.sort : 0]);
      break;
    }
    case 2:
      // Drawing this field also refreshes selection.letters from the code bits, so the letters
      // follow codeset and need no separate update in stored().
      std::strcpy(selection.letters,
                  codeletters(selection.allcodes ? 0x0FFF : static_cast<uint16_t>(selection.codeset)));
      std::strcpy(value, selection.allcodes ? "all" : selection.letters);
      drawlegend();
      break;
    case 3: {
      static const char* const kBy[] = {"not selected", "Company name", "Zip code", "Product",
                                        "SIC code"};
      std::strcpy(value, kBy[selection.selectby >= 0 && selection.selectby <= 4 ? selection.selectby : 0]);
      break;
    }
    case 4: std::strcpy(value, notselected(selection.start)); break;
    case 5: std::strcpy(value, notselected(selection.end)); break;
    case 6: std::strcpy(value, selection.contactdate ? "Contact" : "not selected"); break;
    case 7:
    case 8: {
      const DayNumber d = i == 7 ? selection.fromdate : selection.todate;
      std::snprintf(value, sizeof value, "%s", d != 0 ? datefmt("%dd %n3 %yy", d) : "not selected");
      break;
    }
    case 9:
      // For a run without forms on the printer the value stays empty and no text is put.
      if (formsonprinter()) std::strcpy(value, selection.pause == 1 ? "yes" : "no");
      break;
  }
  const int row = FieldPos[i].row, col = FieldPos[i].col;
  ttymove(row, col);
  // The fixed blanking removes the rest of a longer old value, for example when "not selected"
  // gives way to "Zip code".
  ttyblank(colour(COL_GREY), kBlank[i]);
  ttyputs(colour(COL_WHITE), value);
  const int len = static_cast<int>(std::strlen(value));
  // An empty value still gets a highlight one column wide.
  hilitewidth[i] = static_cast<int16_t>(len > 0 ? len : 1);
}

const char* boundword() {
  static const char* const kWords[] = {"", "name", "zip", "product", "sic code"};
  return kWords[selection.selectby >= 1 && selection.selectby <= 4 ? selection.selectby : 0];
}

// Fields that ask nothing clear what they hold and are drawn again.
int editable(int i) {
  // Returning 0 means the field asks nothing. What is cleared here keeps selected() from testing
  // bounds or dates whose governing field is switched off.
  switch (i) {
    case 4:
    case 5:
      // An end bound needs a start bound: with start empty, field 5 clears end and is passed over.
      // Field 4 clears both bounds when there is no select-by field.
      if (selection.selectby == SEL_NONE || (i == 5 && selection.start[0] == 0)) {
        if (i == 4) selection.start[0] = 0;
        selection.end[0] = 0;
        drawfield(i);
        return 0;
      }
      return 1;
    case 7:
    case 8:
      if (!selection.contactdate) {
        // Both dates go together, whichever of the two fields is reached first.
        selection.fromdate = selection.todate = 0;
        drawfield(i);
        return 0;
      }
      return 1;
    case 9:
      if (!formsonprinter()) return 0;
      // Pause goes back to no each time this field is reached, and stored() sets it to 1 after a
      // yes.
      selection.pause = -1;
      return 1;
  }
  return 1;
}

void prompt(int i) {
  char text[40];
  // Fields 4 and 5 have no fixed prompt in kDefs because the wording depends on selectby: with
  // SEL_ZIP field 4 asks "starting zip : ".
  std::snprintf(text, sizeof text, i == 4 ? "starting %s : " : "ending %s : ", boundword());
  ttymsg23(colour(COL_LCYAN), text);
}

// Handles the answers that need converting. The code letters have no offset in kDefs, so their
// result reaches the selection here.
void stored(int i) {
  if (i == 2) {
    // An empty answer or a dot selects all codes and leaves codeset as it was, unused while
    // allcodes is 1.
    if (inbuf[0] == 0 || inbuf[0] == '.') {
      selection.allcodes = 1;
    } else {
      selection.allcodes = 0;
      // Each letter sets one bit: "ac" gives 1 + 4 = 5. Characters outside a to l are ignored; if
      // nothing valid remains the set is 0 and selected() rejects every company.
      int set = 0;
      for (const char* p = inbuf; *p != 0; ++p)
        if (*p >= 'a' && *p <= 'l') set |= 1 << (*p - 'a');
      selection.codeset = static_cast<int16_t>(set);
    }
  } else if (i == 9) {
    // No is stored as -1; the driver pauses when the value equals 1.
    selection.pause = inyesno == 1 ? 1 : -1;
  }
}

// Expands to the offset and then a .size initialiser, so one .offset entry fills both members.
// Designated initialisers must follow declaration order, so size has to come after offset in
// FieldDef.
#define VX_AT(f) \
  static_cast<uint16_t>(offsetof(ReportSelection, f)), .size = sizeof(ReportSelection::f)
// The entries stand in field order, the first being field 1. The select-by choices must yield the
// SEL_ constants that rangefield, boundword and drawfield index by.
const FieldDef kDefs[kFields] = {
    {.offset = VX_AT(sort), .kind = FK_CHOICE, .prompt = "Sort by (", .words = "Name Product Sic",
     .tail = "): ", .helpkey = "c_scan_which", .letters = "n p s", .lo = 0},
    {.kind = FK_LETTERS, .prompt = "codes to select (.=all) :  ", .helpkey = "cd_scan",
     .letters = ". A B C D E F G H I J K L"},
    {.offset = VX_AT(selectby), .kind = FK_CHOICE, .prompt = "Select by (",
     .words = "Name Zip Product Sic nOne", .tail = "): ", .helpkey = "c_scan_sel",
     .letters = "n z p s o", .map = "\1\2\3\4"},
    {.offset = VX_AT(start), .kind = FK_TEXT, .helpkey = "c_sname", .inwidth = kBoundMax + 1},
    {.offset = VX_AT(end), .kind = FK_TEXT, .helpkey = "c_ename", .inwidth = kBoundMax + 1},
    {.offset = VX_AT(contactdate), .kind = FK_CHOICE, .prompt = "contact date (",
     .words = "Contact None", .tail = ")?  ", .helpkey = "c_scan_date", .letters = "c n",
     .map = "\1"},
    {.offset = VX_AT(fromdate), .kind = FK_DATE, .prompt = "starting date:  ",
     .helpkey = "c_sels_date"},
    {.offset = VX_AT(todate), .kind = FK_DATE, .prompt = "ending date:  ", .helpkey = "c_sele_date"},
    {.offset = VX_AT(pause), .kind = FK_YESNO, .prompt = "pause between forms? ",
     .helpkey = "c_pause_forms"},
};
#undef VX_AT

}  // namespace

int selectionmenu(int forms) {
  drawlabels(colour(COL_LCYAN), "SELECTION MENU", kLabels);
  ttymove(2, 1);
  ttyputs(colour(COL_YELLOW), reporttitle);
  // Set before formsonprinter() is first called, since that reads it.
  selection.forms = static_cast<uint8_t>(forms != 0);
  if (!formsonprinter()) {
    // Removes the pause label that drawlabels has just put in row 16.
    ttyline(16);
    ttyclreol(colour(COL_CYAN));
  }
  // drawfield takes its row and column from FieldPos, so the places are set before the first field
  // is drawn. That first drawing also fills hilitewidth for the page loop.
  setfields(kLabels);
  for (int i = 1; i <= kFields; ++i) drawfield(i);
  drawbox(colour(COL_CYAN), 17, 1, 4, 79, 1);
  FieldPage page{.labels = kLabels, .fields = kDefs, .count = kFields, .record = &selection};
  page.lens = hilitewidth;
  page.promptrow = 23;
  page.editable = editable;
  page.prompt = prompt;
  page.stored = stored;
  page.draw = drawfield;
  int field = 1;
  int changed = 0;
  for (;;) {
    // The field returned is kept, so when the print question is neither answered nor aborted,
    // editing resumes there.
    field = fpedit(page, field, changed);
    ttymsg23(colour(COL_LCYAN), "print report now?  ");
    const int answer = askyn("", "pr_now");
    if (answer == 1) return 1;
    if (answer == 0) return 0;
    // An abort counts as leaving without printing, which ends the loop in runselection.
    if (ttyabort) return 0;
  }
}

}  // namespace vx
