// The page table of the company pages: the seven pages the record browser
// shows for the current company, with their display and edit routines and
// the help keys of their prompts.
//
//   PAGE NAME      DISPLAY                     EDIT         HELP KEY
//      0 Header    hdrshow                     hdrchange    c_hdr_page
//      1 Contacts  contactsshow                contactsedit c_contact_page
//      2 Phone     callsshow                   callsedit    c_plog_page
//      3 Letters   lettersshow                 lettersedit  c_lett_page
//      4 6-month   cal6show                    cal6pick     c_6mocal_page
//      5 3-month   cal3show                    cal3pick     c_cal_page
//      6 1-month   cal1show                    cal1pick     c_bigcal_page
#pragma once

#include "pages/browser.h"

namespace vx {

constexpr int kCompanyPageCount = 7;

// The browser's page names: one word per page, in table order.
inline constexpr const char* kCompanyPageNames =
    "Header Contacts Phone Letters 6-month 3-month 1-month";

extern const BrowsePage companypagetable[kCompanyPageCount];

// Main menu item 1: the company pages.  While they run the long key bar is
// shown (keybar(1)), dialok is 1 and the codes list marks a company's own
// codes (allcodes 0); on return the short key bar (keybar(0)), dialok 0 and
// allcodes 1 are back.  keybar is the shell's status-line key bar.
void companypages(void (*keybar)(int form));

// Puts the screens' state back as at program start: browsememory all
// zero, no marked codes with allcodes 1, fieldlen zero.  For test fixtures.
void pagesreset();

}  // namespace vx
