// The contacts page: drawing the 15 entries and editing them through the
// field-page loop.
//
// The 45 fields lie over CompanyRecord::contacts: entry k's date, memo and
// comment at 54 k + 0, 2 and 13 from the start of the array.
#include "pages/contacts.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "company/companydb.h"
#include "company/contacts.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/menus.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "dates/dates.h"
#include "pages/header.h"
#include "storage/database.h"

namespace vx {

namespace {

// Where the fields are: row 6 + k, columns 3, 23 and 35, no label text.
const char* const kContactLabels[kContactFields + 1] = {
    "0603", "0623", "0635", "0703", "0723", "0735", "0803", "0823", "0835",
    "0903", "0923", "0935", "1003", "1023", "1035", "1103", "1123", "1135",
    "1203", "1223", "1235", "1303", "1323", "1335", "1403", "1423", "1435",
    "1503", "1523", "1535", "1603", "1623", "1635", "1703", "1723", "1735",
    "1803", "1823", "1835", "1903", "1923", "1935", "2003", "2023", "2035",
    nullptr,
};

// Builds the field table at compile time, three slots per entry in the order date, memo, comment.
// The table counts from 0 while field numbers count from 1: entry 2 fills t[6] to t[8], which are
// fields 7 to 9, and its date lies 108 bytes into the contacts array. Contactopen and entryof
// depend on this order.
constexpr std::array<FieldDef, kContactFields> contactfields() {
  std::array<FieldDef, kContactFields> t{};
  for (int k = 0; k < kContactCount; ++k) {
    const size_t entry = offsetof(CompanyRecord, contacts) + k * sizeof(ContactEntry);
    t[3 * k] = {.offset = static_cast<uint16_t>(entry + offsetof(ContactEntry, date)),
                .size = sizeof(ContactEntry::date), .kind = FK_DATE, .prompt = "date :  ",
                .helpkey = "c_rdate", .hiwidth = 9};
    t[3 * k + 1] = {.offset = static_cast<uint16_t>(entry + offsetof(ContactEntry, memo)),
                    .size = sizeof(ContactEntry::memo), .kind = FK_TEXT, .prompt = "memo:  ",
                    .helpkey = "c_cmemo", .hiwidth = 10};
    t[3 * k + 2] = {.offset = static_cast<uint16_t>(entry + offsetof(ContactEntry, comment)),
                    .size = sizeof(ContactEntry::comment), .kind = FK_TEXT,
                    .prompt = "comment:  ", .helpkey = "c_comment", .hiwidth = 40};
  }
  return t;
}
constexpr std::array<FieldDef, kContactFields> kFields = contactfields();

// Fields count from 1, hence the subtraction: fields 7, 8 and 9 all give entry 2. A field of 46 or
// more would index past the array.
const ContactEntry& entryof(int field) { return curcompany.contacts[(field - 1) / 3]; }

// A date is always open; a memo once its entry has a date; a comment once
// it has a memo.
int contactopen(int field) {
  const ContactEntry& e = entryof(field);
  // The remainder tells the column: 0 date, 1 memo, 2 comment. Field 8 gives 7 % 3 = 1, so it
  // opens only when entry 2 has a date.
  switch ((field - 1) % 3) {
    case 1: return e.date != 0;
    case 2: return e.memo[0] != '\0';
  }
  return 1;
}

// The record is the live company buffer, so typed values land in curcompany at once; undoing them
// takes the copy that contactsedit makes.
const FieldPage kPage = {.labels = kContactLabels,
                         .fields = kFields.data(),
                         .count = kContactFields,
                         .record = &curcompany,
                         .editable = contactopen,
                         .draw = contactsrow};

}  // namespace

// Takes a field number rather than an entry because the field loop calls it as its draw routine;
// any of an entry's three fields redraws the whole row.
void contactsrow(int field) {
  const ContactEntry& e = entryof(field);
  if (e.date == 0) return;
  const int row = 6 + (field - 1) / 3;
  ttymove(row, 3);
  ttyputs(colour(COL_GREEN), datefmt("%dd %n3 %yy", e.date));
  ttyprintf(colour(COL_MAGENTA), " %s", datefmt("%ww", e.date));
  const int cyan = colour(COL_LCYAN);
  ttymove(row, 23);
  // Blanking the full ten columns first removes the tail of a longer memo drawn earlier; the
  // comment below gets the same over 40.
  ttyblank(cyan, 10);
  ttyputs(cyan, slottext(e.memo).c_str());
  ttymove(row, 35);
  ttyblank(cyan, 40);
  ttyputs(cyan, slottext(e.comment).c_str());
}

void contactsshow() {
  ttytitle(colour(COL_CYAN), "COMPANY MENU");
  pageheader("CONTACTS");
  ttymove(4, 3);
  ttyputs(colour(COL_LCYAN), "DATE                MEMO        COMMENT");
  drawbox(colour(COL_CYAN), 5, 1, 16, 75, 1);
  // 3k + 1 is the date field of entry k, so this passes 1, 4 and so on up to 43, one field per
  // row.
  for (int k = 0; k < kContactCount; ++k) contactsrow(3 * k + 1);
}

int contactsfields(int first, int& changed) { return fpedit(kPage, first, changed); }

int contactsedit() {
  setfields(kContactLabels);
  int changed = 0;
  ContactEntry before[kContactCount];
  // The copy must be taken before the first field is edited, since editing and sorting both work
  // directly on the buffer.
  std::memcpy(before, curcompany.contacts, sizeof before);
  int field = 1;
  for (;;) {
    field = contactsfields(field, changed);
    // changed is declared outside the loop and not cleared in it, so after ESC at the question a
    // second round without typing still leads back to the question.
    if (!changed) return 0;
    // Sorting comes before the question so that the operator sees the entries as they would be
    // stored. It can move entries, and after ESC the field number still means a place on the page,
    // which may now hold another contact.
    contactssort(curcompany);
    contactsshow();
    ttymsg22(colour(COL_LCYAN), "save changes?  ");
    const int answer = askyn(nullptr, "cm_save");
    if (answer == 0) {
      // Restores all 15 entries, not just the edited one, because the sort may have moved or
      // dropped others.
      std::memcpy(curcompany.contacts, before, sizeof before);
      contactsshow();
      return 0;
    }
    if (answer == 1) return btUpdate(dbhandle, &curcompany) == 1 ? 1 : 0;
  }
}

}  // namespace vx
