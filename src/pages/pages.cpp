// The company page table.  A page still to be written is stood in for by a
// display routine that draws the page's title line and page header and
// nothing else; it has no edit routine, so Enter there is refused.
#include "pages/pages.h"

#include "pages/calendar.h"
#include "pages/contacts.h"
#include "pages/header.h"
#include "pages/letters.h"
#include "console/colours.h"
#include "console/frames.h"

namespace vx {

namespace {

void phoneempty() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("PHONE LOG");
}

}  // namespace

const BrowsePage companypagetable[kCompanyPageCount] = {
    {hdrshow, hdrchange, "c_hdr_page"},
    {contactsshow, contactsedit, "c_contact_page"},
    {phoneempty, nullptr, "c_plog_page"},
    {lettersshow, lettersedit, "c_lett_page"},
    {cal6show, cal6pick, "c_6mocal_page"},
    {cal3show, cal3pick, "c_cal_page"},
    {cal1show, cal1pick, "c_bigcal_page"},
};

}  // namespace vx
