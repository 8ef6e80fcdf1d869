// The page table of the company pages: the seven pages the record browser
// shows for the current company, with their display and edit routines and
// the help keys of their prompts.
//
//   PAGE NAME      DISPLAY                     EDIT         HELP KEY
//      0 Header    hdrshow                     hdrchange    c_hdr_page
//      1 Contacts  the contacts page           its editing  c_contact_page
//      2 Phone     the phone log page          its editing  c_plog_page
//      3 Letters   the letters page            its editing  c_lett_page
//      4 6-month   the 6-month calendar        month choice c_6mocal_page
//      5 3-month   the 3-month calendar        month choice c_cal_page
//      6 1-month   the 1-month calendar        month choice c_bigcal_page
//
// A page whose routines are not written yet shows its title line and page
// header over an empty page and cannot be edited.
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
