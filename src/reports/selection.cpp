// The selection test, the summary printed under every page header and the
// loop that runs a report once per accepted selection.
#include "reports/selection.h"

#include <string>

#include "company/companydb.h"
#include "company/record.h"
#include "console/strutil.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx {

ReportSelection selection;

// Assigning a new object brings back the member initialisers, which are not all zero: allcodes
// returns to 1 and pause to -1.
void selectionreset() { selection = ReportSelection{}; }

namespace {

// Compares bound with field, letters without case, over at most len
// characters and never past the end of the bound: < 0 when the bound comes
// first, > 0 when it comes after, 0 when the field begins with it.
int boundcmp(const char* bound, const char* field, int len) {
  // The loop ends with the bound, so "D" against "Davis" gives 0, while "Baker" against "Bak"
  // gives a positive result at the fourth character. An empty bound gives 0 at once. The len limit
  // covers a field that fills its slot without a closing zero.
  for (int i = 0; i < len && bound[i] != 0; ++i) {
    const int a = upper(static_cast<unsigned char>(bound[i]));
    const int b = upper(static_cast<unsigned char>(field[i]));
    if (a != b) return a - b;
    if (b == 0) break;
  }
  return 0;
}

struct RangeField {
  const char* text;
  int len;
};

// The length is the size of the slot, which boundcmp needs as its limit. A null text tells
// selected() to skip the range test.
RangeField rangefield(const CompanyRecord& r) {
  switch (selection.selectby) {
    case SEL_NAME: return {r.name, static_cast<int>(sizeof r.name)};
    case SEL_ZIP: return {r.zip, static_cast<int>(sizeof r.zip)};
    case SEL_PRODUCT: return {r.product, static_cast<int>(sizeof r.product)};
    case SEL_SIC: return {r.siccode, static_cast<int>(sizeof r.siccode)};
    default: return {nullptr, 0};
  }
}

void datefrom(const char* fmt, DayNumber d) { emitprintf(fmt, daystr(d)); }

}  // namespace

int selected() {
  const CompanyRecord& r = curcompany;
  // One shared code is enough: codes 0x005 (A and C) with codeset 0x006 (B and C) leave 0x004. A
  // company without codes passes only when allcodes is set.
  if (!selection.allcodes && (r.codes & selection.codeset & 0x0FFF) == 0) return 0;
  const RangeField f = rangefield(r);
  if (f.text != nullptr) {
    // For "B" to "D", "Adams" fails here because B comes after A, and "Eaton" fails at the end
    // bound. "Davis" passes, since comparison stops after the D.
    if (boundcmp(selection.start, f.text, f.len) > 0) return 0;
    if (selection.end[0] != 0 && boundcmp(selection.end, f.text, f.len) < 0) return 0;
  }
  if (selection.contactdate) {
    for (int i = 0; i < kContactCount && r.contacts[i].date != 0; ++i) {
      const DayNumber d = r.contacts[i].date;
      // Both ends are included. Entries after the first empty date are not examined, and with both
      // dates unset no company passes, since a dated contact is above 0.
      if (selection.fromdate <= d && d <= selection.todate) return 1;
    }
    return 0;
  }
  return 1;
}

void selectionsummary() {
  emitline();
  // The dated lists return early, so neither the sort order nor the codes are printed for them.
  if (selection.todayflag) {
    emitputs("Today's contacts selected\n");
    return;
  }
  if (selection.weekflag) {
    emitputs("This week's contacts selected");
    datefrom(" from %s", selection.fromdate);
    datefrom(" thru %s\n", selection.todate);
    return;
  }
  if (selection.contactdate) {
    emitputs("Contact date ");
    if (selection.fromdate == selection.todate) {
      datefrom("for %s\n", selection.fromdate);
    } else {
      datefrom("from %s", selection.fromdate);
      datefrom(" thru %s\n", selection.todate);
    }
  }
  if (selection.allcodes) emitputs("All companies selected\n");
  static const char* const kSorts[] = {"company name\n", "product name\n", "SIC code\n"};
  emitputs("Sorted by ");
  // A sort value outside 0 to 2 falls back to the first text instead of reading past the table.
  emitputs(kSorts[selection.sort >= 0 && selection.sort <= 2 ? selection.sort : 0]);
  if (!selection.allcodes) {
    for (int i = 0; i < 12; ++i) {
      if (!(selection.codeset & (1 << i))) continue;
      const std::string name = codename(i);
      if (!name.empty()) emitprintf("%s selected\n", name.c_str());
    }
  }
  if (selection.selectby != SEL_NONE && selection.start[0] != 0 && selection.end[0] != 0) {
    static const char* const kWhat[] = {"", "name ", "zip codes ", "products ", "SIC codes "};
    emitputs("For ");
    emitputs(kWhat[selection.selectby >= 1 && selection.selectby <= 4 ? selection.selectby : 0]);
    emitprintf("from %s thru %s\n", selection.start, selection.end);
  }
}

void runselection(int forms) {
  for (;;) {
    const bool dated = selection.todayflag || selection.weekflag;
    if (!dated && selectionmenu(forms) == 0) break;
    // The index is set on each pass because the page may have changed sort, and it must be in
    // place before reportdriver reads its first company.
    btSetIndex(dbhandle, selection.sort);
    reportdriver();
    if (dated) break;
  }
  // Both ways out of the loop come through here, so the report's sort order does not stay behind
  // in the database.
  btSetIndex(dbhandle, curindex);
}

}  // namespace vx
