// The company pages: the record browser over the company database, with
// the page table of pages.h.
#include "company/companydb.h"
#include "company/record.h"
#include "console/keys.h"
#include "console/lineedit.h"
#include "pages/browser.h"
#include "pages/codes.h"
#include "pages/header.h"
#include "pages/pages.h"
#include "settings/settingsheader.h"
#include "settings/settingsrange.h"

namespace vx {

void companypages(void (*keybar)(int form)) {
  fieldlenreset();
  dialok = 1;
  keybar(1);
  allcodes = 0;
  const BrowseDesc desc = {
      &curcompany,       sizeof curcompany, dbhandle, withoutdial<hdradd>, hdrdelete, hdrindex, hdrfind,
      kCompanyPageNames, companypagetable,  settingssyncfreq,
  };
  browse(desc);
  allcodes = 1;
  keybar(0);
  dialok = 0;
}

}  // namespace vx
