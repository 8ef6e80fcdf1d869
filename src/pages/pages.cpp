// The company page table.  Pages still to be written are stood in for by a
// display routine that draws the page's title line and page header and
// nothing else; they have no edit routine, so Enter there is refused.
#include "pages/pages.h"

#include "pages/header.h"
#include "console/colours.h"
#include "console/frames.h"

namespace vx {

namespace {

void emptypage(const char* title, const char* pagename) {
  ttytitle(colour(COL_CYAN), title);
  pageheader(pagename);
}

void contactsempty() { emptypage("COMPANY MENU", "CONTACTS"); }
void phoneempty() { emptypage("CONTACT MENU", "PHONE LOG"); }
void lettersempty() { emptypage("CONTACT MENU", "LETTERS"); }
void cal6empty() { emptypage("CONTACT MENU", "6-MONTH CALENDAR"); }
void cal3empty() { emptypage("CONTACT MENU", "3-MONTH CALENDAR"); }
void cal1empty() { emptypage("CONTACT MENU", "1-MONTH CALENDAR"); }

}  // namespace

const BrowsePage companypagetable[kCompanyPageCount] = {
    {hdrshow, hdrchange, "c_hdr_page"},
    {contactsempty, nullptr, "c_contact_page"},
    {phoneempty, nullptr, "c_plog_page"},
    {lettersempty, nullptr, "c_lett_page"},
    {cal6empty, nullptr, "c_6mocal_page"},
    {cal3empty, nullptr, "c_cal_page"},
    {cal1empty, nullptr, "c_bigcal_page"},
};

}  // namespace vx
