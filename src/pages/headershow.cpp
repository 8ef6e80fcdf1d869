// Drawing the header page: labels, frame, the fifteen values, and the page
// header that every company page puts on rows 2 and 3.
//
// Each value is drawn at its label's field column (labelfieldcol) over a
// fixed shown width, so a shorter value wipes whatever a longer one left.
// Record fields come from a file and are read only up to the end of their
// slot.
#include <cstring>
#include <string>

#include "pages/codes.h"
#include "pages/header.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/labels.h"
#include "console/linecodes.h"
#include "console/menus.h"
#include "console/screen.h"
#include "console/stampshow.h"
#include "console/states.h"
#include "settings/settingsheader.h"
#include "company/companydb.h"

namespace vx {

const char* const kHeaderLabels[] = {
    "0503COMPANY:  ", "0603ADDRESS1: ", "0703ADDRESS2: ", "0803CITY:     ", "0835STATE: ",
    "0864ZIP: ",      "1003SIC:      ", "1035PRODUCT: ",  "1203CONTACT:  ", "1244TITLE: ",
    "1303DEAR:     ", "1335MEMO:    ",  "1503PHONE 1:  ", "1535PHONE 2: ",  "1703CODES:    ",
    nullptr,
};

int16_t fieldlen[kHeaderFields + 1];

void fieldlenreset() { std::memset(fieldlen, 0, sizeof fieldlen); }

namespace {

// Columns each field's value takes on the screen (index = field number).
constexpr int kShownWidth[kHeaderFields + 1] = {0,  31, 31, 31, 21, 16, 11, 16,
                                                31, 31, 29, 21, 31, 21, 21, 15};

constexpr int kCodesRow = 18;

template <size_t N>
std::string slot(const char (&field)[N]) {
  return slottext(field, N);
}

// The text field i shows (see hdrfield).
std::string fieldtext(int i) {
  const CompanyRecord& c = curcompany;
  switch (i) {
    case 1: return slot(c.name);
    case 2: return slot(c.address1);
    case 3: return slot(c.address2);
    case 4: return slot(c.city);
    case 5: {
      const std::string code = slot(c.state);
      const char* name = statename(statefind(code.c_str()));
      return name != nullptr ? name : "";
    }
    case 6: return slot(c.zip);
    case 7: return slot(c.siccode);
    case 8: return slot(c.product);
    case 9: return slot(c.contact);
    case 10: return slot(c.title);
    case 11: return slot(c.dear);
    case 12: return slot(c.memo);
    case 13: return slot(c.phone1);
    case 14: return slot(c.phone2);
    case 15: return codeletters(c.codes);
  }
  return {};
}

void frameline(int row, int left, int right) {
  ttymove(row, 1);
  const int attr = colour(COL_CYAN);
  ttyputc(attr, left);
  for (int i = 0; i < 78; ++i) ttyputc(attr, DLINE_HORIZ);
  ttyputc(attr, right);
}

}  // namespace

void hdrframe() {
  const int attr = colour(COL_CYAN);
  for (int row = 4; row <= 21; ++row) {
    ttymove(row, 1);
    ttyputc(attr, DLINE_VERT);
    ttymove(row, 80);
    ttyputc(attr, DLINE_VERT);
  }
  frameline(4, DLINE_TOPLEFT, DLINE_TOPRIGHT);
  for (int row : {9, 11, 14, 16}) frameline(row, DLINE_TEERIGHT, DLINE_TEELEFT);
  frameline(21, DLINE_BOTLEFT, DLINE_BOTRIGHT);
}

void hdrfield(int i) {
  if (i < 1 || i > kHeaderFields) return;
  const std::string text = fieldtext(i);
  fieldlen[i] = static_cast<int16_t>(text.size());
  ttymove(labelrow(kHeaderLabels, i), labelfieldcol(kHeaderLabels, i));
  ttyblank(colour(COL_WHITE), kShownWidth[i]);
  ttyputs(colour(COL_WHITE), text.c_str());
}

void hdrshow() {
  drawlabels(colour(COL_LCYAN), "COMPANY MENU", kHeaderLabels);
  hdrframe();
  if (!companyexists(curcompany)) return;
  pageheader("HEADER");
  for (int i = 1; i <= kHeaderFields; ++i) hdrfield(i);
  codelist(curcompany.codes, kCodesRow);
}

void pageheader(const char* pagename) {
  const CompanyRecord& c = curcompany;
  ttymove(2, 1);
  ttyclreol(colour(COL_CYAN));
  showstamp(colour(COL_GREEN), c.added, c.changed);
  ttymove(2, 76 - static_cast<int>(std::strlen(pagename)));
  ttyprintf(colour(COL_LGREEN), "%s PAGE", pagename);

  const int yellow = colour(COL_YELLOW);
  ttymove(3, 1);
  ttyclreol(yellow);
  ttyputs(yellow, "INDEX: (");
  switch (curindex) {
    case IX_NAME:
      ttyprintf(yellow, "name) - %s", slot(c.name).c_str());
      break;
    case IX_PRODUCT:
      ttyprintf(yellow, "product) - %s (%s)", slot(c.product).c_str(), slot(c.name).c_str());
      break;
    case IX_SIC:
      ttyprintf(yellow, "SIC) - %s (%s)", slot(c.siccode).c_str(), slot(c.name).c_str());
      break;
  }
}

void modeline(const char* text) {
  ttymove(2, 1);
  ttyclreol(colour(COL_GREEN));
  ttyputs(colour(COL_GREEN), text);
}

}  // namespace vx
