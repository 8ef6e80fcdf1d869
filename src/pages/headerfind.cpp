// The header page's index change and find, which the record browser calls
// for every company page.
//
// The three indexes are 0 company name, 1 product, 2 SIC code (IX_* of
// record.h); curindex (startopen.h) names the one in force, and the
// database's own current index is kept equal to it.

#include "pages/header.h"
#include "company/record.h"
#include "console/choices.h"
#include "console/colours.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "company/companydb.h"
#include "company/nameindex.h"
#include "storage/database.h"

namespace vx {

namespace {

const char* const kIndexNames[kCompanyIndexes] = {"name", "product", "SIC"};

}  // namespace

int hdrindex() {
  ttymsg22(colour(COL_LCYAN), "Index to change: (");
  showchoices("Name Product Sic", -1);
  ttyputs(colour(COL_LCYAN), ") ");
  const int chosen = askletter("", "n p s", "c_index");
  if (chosen > 0) curindex = chosen - 1;
  ttymove(24, 1);
  ttyputs(colour(COL_LRED), "Index changed to ");
  if (curindex >= 0 && curindex < kCompanyIndexes)
    ttyputs(colour(COL_LRED), kIndexNames[curindex]);
  btSetIndex(dbhandle, curindex);
  return curindex;
}

int hdrfind(const char* key) {
  CompanyRecord& c = curcompany;
  switch (curindex) {
    case IX_NAME: slotput(c.name, key); break;
    case IX_PRODUCT: slotput(c.product, key); break;
    case IX_SIC: slotput(c.siccode, key); break;
  }
  if (curindex == IX_NAME) return namefind(dbhandle, curcompany);
  return btFind(dbhandle, &curcompany) == 1 ? 1 : 0;
}

}  // namespace vx
