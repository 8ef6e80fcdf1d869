// Editing the header page: the field loop, the check of the required
// fields, and the save that adding and changing share, plus deleting.
//
// The buffer edited is the current company (curcompany).  hdrsave keeps a
// copy of the whole record before the first field is edited and puts it
// back on every way out that does not store the record, so the buffer never
// carries edits that were not saved.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "pages/codes.h"
#include "pages/header.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "console/strutil.h"
#include "dates/dates.h"
#include "settings/settingsheader.h"
#include "company/companydb.h"
#include "storage/database.h"
#include "storage/errtext.h"
#include "company/nameindex.h"

namespace vx {

namespace {

// The fifteen fields in label order.  For text fields the line editor's
// width is the slot size, so at most slot - 1 characters can be typed.
#define VX_SLOT(f) .offset = offsetof(CompanyRecord, f), .size = sizeof(CompanyRecord::f)
const FieldDef kFields[kHeaderFields] = {
    {VX_SLOT(name), .prompt = "company name :  ", .helpkey = "c_name"},
    {VX_SLOT(address1), .prompt = "address line 1:  ", .helpkey = "c_address"},
    {VX_SLOT(address2), .prompt = "address line 2:  ", .helpkey = "c_address"},
    {VX_SLOT(city), .prompt = "city:  ", .helpkey = "c_city"},
    {VX_SLOT(state), .kind = FK_STATE, .prompt = "state:  ", .helpkey = "c_state"},
    {VX_SLOT(zip), .prompt = "zip code:  ", .helpkey = "c_zip"},
    {VX_SLOT(siccode), .prompt = "SIC code:  ", .helpkey = "c_sic"},
    {VX_SLOT(product), .prompt = "product:  ", .helpkey = "c_product"},
    {VX_SLOT(contact), .prompt = "contact:  ", .helpkey = "c_person"},
    {VX_SLOT(title), .prompt = "title:  ", .helpkey = "c_title"},
    {VX_SLOT(dear), .prompt = "dear message:  ", .helpkey = "c_dear"},
    {VX_SLOT(memo), .prompt = "memo:  ", .helpkey = "c_memo"},
    {VX_SLOT(phone1), .prompt = "phone 1 number:  ", .helpkey = "c_phone"},
    {VX_SLOT(phone2), .prompt = "phone 2 number:  ", .helpkey = "c_phone"},
    {VX_SLOT(codes), .kind = FK_LETTERS, .prompt = "codes:  ", .helpkey = "c_codes",
     .letters = "A B C D E F G H I J K L"},
};
#undef VX_SLOT

constexpr int kCityField = 4;
constexpr int kCodesField = 15;
constexpr const char* kShortcutCity = "Brackenford";
constexpr int kCodesRow = 18;

// The rules the table does not hold: the city "a" is the shortcut for the
// town most companies are in, and typed codes become the record's set and
// are listed again.
void hdrstored(int field) {
  if (field == kCityField && std::strcmp(inbuf, "a") == 0) slotput(curcompany.city, kShortcutCity);
  if (field == kCodesField) {
    curcompany.codes = codesfromletters(inbuf);
    codelist(curcompany.codes, kCodesRow);
  }
}

void drawfields() {
  for (int i = 1; i <= kHeaderFields; ++i) hdrfield(i);
}

// Why the database would refuse the buffer, checked before it is asked:
// another company with the same whole name, or, in a database whose name
// index keeps no duplicates, one whose name key is the same.  Returns 0, or
// 1 (the name field, to resume at) after the bell and the reason on row 24.
int hdrnameclash(bool adding) {
  const RecNum self = adding ? 0 : btCurrent(dbhandle, nullptr);
  const char* why = nullptr;
  if (nametaken(dbhandle, curcompany.name, self) != 0) {
    why = "a company of that name is already on file";
  } else if (nameindexdups(dbhandle) == 0 && namekeytaken(dbhandle, curcompany.name, self) != 0) {
    KeyDef defs[kMaxIndexes];
    btKeyDefs(dbhandle, defs);
    static char line[80];
    std::snprintf(line, sizeof line, "a company whose name starts with the same %d characters is on file",
                  defs[0].length);
    why = line;
  }
  if (why == nullptr) return 0;
  ttyerror();
  ttyputs(colour(COL_LRED), why);
  return 1;
}

// Stores the buffer (btAdd or btUpdate) with new stamps.  Returns 1; 0 when
// the database refused it, with the stamps as they were, the bell and the
// reason on row 24.
int hdrstore(bool adding) {
  const Stamp added = curcompany.added, changed = curcompany.changed;
  const Stamp now = datetimenow();
  curcompany.changed = now;
  if (curcompany.added == 0) curcompany.added = now;
  if (adding ? btAdd(dbhandle, &curcompany) == 1 : btUpdate(dbhandle, &curcompany) == 1) {
    if (adding) roomleft = diskroom();
    return 1;
  }
  curcompany.added = added;
  curcompany.changed = changed;
  ttyerror();
  std::string why = std::string("the database could not store the company: ") + errtext();
  why.resize(std::min<size_t>(why.size(), 79));
  ttyputs(colour(COL_LRED), why.c_str());
  return 0;
}

// Edits the page and stores the record when the operator confirms.
// Returns 1 when the record was added (adding) or updated, else 0 with the
// buffer as it was before editing began.  A record the database would
// refuse, or did refuse, is never thrown away: the reason goes to row 24
// and editing resumes (at the name for a name already on file), until it
// is stored or the operator answers no.
int hdrsave(const char* question, const char* helpkey, bool adding) {
  setfields(kHeaderLabels);
  int changed = 0;
  if (adding) {
    companyclear(curcompany);
    slotput(curcompany.city, defaultcity().c_str());
    slotput(curcompany.state, defaultstate().c_str());
    slotput(curcompany.zip, defaultzip().c_str());
    pageheader("HEADER");
    drawfields();
    codelist(curcompany.codes, kCodesRow);
    hdrframe();
  }
  const CompanyRecord before = curcompany;

  int field = hdredit(1, changed);
  if (!changed) {
    curcompany = before;
    return 0;
  }
  for (;;) {
    ttymsg22(colour(COL_LCYAN), question);
    const int answer = askyn(nullptr, helpkey);
    if (answer == 0) {
      curcompany = before;
      pageheader("HEADER");
      drawfields();
      return 0;
    }
    if (answer < 0) {
      field = hdredit(field, changed);
      continue;
    }
    const int resume = field;
    field = hdrcheck();
    if (field == 0) field = hdrnameclash(adding);
    if (field == 0) {
      if (hdrstore(adding)) return 1;
      // Refused: everything typed is kept and editing goes on where the
      // operator was, to change something or to answer no.
      field = resume;
    }
    field = hdredit(field, changed);
  }
}

}  // namespace

int hdredit(int first, int& changed) {
  FieldPage page{.labels = kHeaderLabels, .fields = kFields, .count = kHeaderFields,
                 .record = &curcompany, .lens = fieldlen};
  page.stored = hdrstored;
  page.draw = hdrfield;
  return fpedit(page, first, changed);
}

int hdrcheck() {
  if (curcompany.name[0] == '\0') {
    ttyerror();
    ttyputs(colour(COL_LRED), "the company must a name");
    return 1;
  }
  if (curcompany.product[0] == '\0') {
    ttyerror();
    ttyputs(colour(COL_LRED), "the company must have a product name");
    return 8;
  }
  return 0;
}

int hdradd() {
  if (roomleft <= 0) return 0;
  hdrshow();
  modeline("ADDING COMPANY");
  return hdrsave("add this new company?  ", "c_add", true);
}

int hdrchange() {
  modeline("CHANGING COMPANY");
  const int result = hdrsave("save changes?  ", "c_save", false);
  pageheader("HEADER");
  return result;
}

int hdrdelete() {
  ttymsg22(colour(COL_LCYAN), "delete this company?  ");
  if (askyn(nullptr, "c_delete") != 1) return 0;
  if (btDelete(dbhandle) != 1) return 0;
  ++roomleft;
  companyclear(curcompany);
  return 1;
}

}  // namespace vx
