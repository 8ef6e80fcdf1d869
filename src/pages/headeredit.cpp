// Editing the header page: the field loop, the check of the required
// fields, and the save that adding and changing share, plus deleting.
//
// The buffer edited is the current company (curcompany).  hdrsave keeps a
// copy of the whole record before the first field is edited and puts it
// back on every way out that does not store the record, so the buffer never
// carries edits that were not saved.
#include <cstddef>
#include <cstring>
#include <string>

#include "pages/codes.h"
#include "pages/header.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/strutil.h"
#include "dates/dates.h"
#include "settings/settingsheader.h"
#include "company/companydb.h"
#include "storage/database.h"

namespace vx {

namespace {

enum class Input { Text, State, Codes };

// One editable field: where it lives in the record, its question on row 22,
// how it is asked and its help key.  For text fields the line editor's
// width is the slot size, so at most slot - 1 characters can be typed.
struct HeaderField {
  size_t offset;
  size_t size;
  const char* prompt;
  Input input;
  const char* helpkey;
};

#define VX_FIELD(f) offsetof(CompanyRecord, f), sizeof(CompanyRecord::f)
const HeaderField kFields[kHeaderFields + 1] = {
    {0, 0, "", Input::Text, ""},
    {VX_FIELD(name), "company name :  ", Input::Text, "c_name"},
    {VX_FIELD(address1), "address line 1:  ", Input::Text, "c_address"},
    {VX_FIELD(address2), "address line 2:  ", Input::Text, "c_address"},
    {VX_FIELD(city), "city:  ", Input::Text, "c_city"},
    {VX_FIELD(state), "state:  ", Input::State, "c_state"},
    {VX_FIELD(zip), "zip code:  ", Input::Text, "c_zip"},
    {VX_FIELD(siccode), "SIC code:  ", Input::Text, "c_sic"},
    {VX_FIELD(product), "product:  ", Input::Text, "c_product"},
    {VX_FIELD(contact), "contact:  ", Input::Text, "c_person"},
    {VX_FIELD(title), "title:  ", Input::Text, "c_title"},
    {VX_FIELD(dear), "dear message:  ", Input::Text, "c_dear"},
    {VX_FIELD(memo), "memo:  ", Input::Text, "c_memo"},
    {VX_FIELD(phone1), "phone 1 number:  ", Input::Text, "c_phone"},
    {VX_FIELD(phone2), "phone 2 number:  ", Input::Text, "c_phone"},
    {VX_FIELD(codes), "codes:  ", Input::Codes, "c_codes"},
};
#undef VX_FIELD

constexpr const char* kNav = "hudlr";
constexpr const char* kCodeList = "A B C D E F G H I J K L";
constexpr const char* kShortcutCity = "Brackenford";
constexpr int kCodesRow = 18;

uint8_t swapnibbles(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

char* fieldslot(const HeaderField& f) {
  return reinterpret_cast<char*>(&curcompany) + f.offset;
}

// Copies text into a slot of size bytes, cut to size - 1 characters; the
// rest of the slot is zeroed.
void setslot(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::strncpy(slot, text, size - 1);
}

// Stores what the operator typed into field i.
void storefield(int i) {
  const HeaderField& f = kFields[i];
  switch (f.input) {
    case Input::Text:
      // The city "a" is the shortcut for the town most companies are in.
      setslot(fieldslot(f), f.size, i == 4 && std::strcmp(inbuf, "a") == 0 ? kShortcutCity : inbuf);
      break;
    case Input::State:
      setslot(fieldslot(f), f.size, inbuf);
      strupper(fieldslot(f));
      break;
    case Input::Codes:
      curcompany.codes = codesfromletters(inbuf);
      codelist(curcompany.codes, kCodesRow);
      break;
  }
}

void askfield(int i) {
  const HeaderField& f = kFields[i];
  switch (f.input) {
    case Input::Text:
      askstr(static_cast<int>(f.size), kNav, nullptr, f.helpkey);
      break;
    case Input::State:
      askstate(kNav, nullptr, f.helpkey);
      break;
    case Input::Codes:
      askletters(kNav, kCodeList, f.helpkey);
      break;
  }
}

void drawfields() {
  for (int i = 1; i <= kHeaderFields; ++i) hdrfield(i);
}

// Edits the page and stores the record when the operator confirms.
// Returns 1 when the record was added (adding) or updated, else 0 with the
// buffer as it was before editing began.
int hdrsave(const char* question, const char* helpkey, bool adding) {
  setfields(kHeaderLabels);
  int changed = 0;
  if (adding) {
    companyclear(curcompany);
    setslot(curcompany.city, sizeof curcompany.city, defaultcity().c_str());
    setslot(curcompany.state, sizeof curcompany.state, defaultstate().c_str());
    setslot(curcompany.zip, sizeof curcompany.zip, defaultzip().c_str());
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
    field = hdrcheck();
    if (field != 0) {
      field = hdredit(field, changed);
      continue;
    }
    break;
  }

  const Stamp now = datetimenow();
  curcompany.changed = now;
  if (curcompany.added == 0) curcompany.added = now;
  if (adding) {
    if (btAdd(dbhandle, &curcompany) == 1) {
      roomleft = diskroom();
      return 1;
    }
  } else if (btUpdate(dbhandle, &curcompany) == 1) {
    return 1;
  }
  curcompany = before;
  return 0;
}

}  // namespace

int hdredit(int first, int& changed) {
  int field = first;
  for (;;) {
    ttyhilite(swapnibbles(colour(COL_GREY)), colour(COL_WHITE), labelrow(kHeaderLabels, field),
              labelfieldcol(kHeaderLabels, field), fieldlen[field]);
    ttymsg22(colour(COL_LCYAN), kFields[field].prompt);
    askfield(field);
    if (inentered) storefield(field);
    if (ttyabort) break;
    if (inentered) {
      changed = 1;
      hdrfield(field);
    }
    field = nextfield(field, kHeaderFields);
  }
  ttyunhilite();
  ttymove(24, 1);
  return field;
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
