// The company page table: each page's display and edit routines and the
// help key of the prompt under it.
#include "pages/pages.h"

#include "pages/calendar.h"
#include "pages/calls.h"
#include "pages/contacts.h"
#include "pages/header.h"
#include "pages/letters.h"
#include "console/keys.h"

namespace vx {

const BrowsePage companypagetable[kCompanyPageCount] = {
    {hdrshow, withoutdial<hdrchange>, "c_hdr_page"},
    {contactsshow, withoutdial<contactsedit>, "c_contact_page"},
    {callsshow, callsedit, "c_plog_page"},
    {lettersshow, withoutdial<lettersedit>, "c_lett_page"},
    {cal6show, cal6pick, "c_6mocal_page"},
    {cal3show, cal3pick, "c_cal_page"},
    {cal1show, cal1pick, "c_bigcal_page"},
};

}  // namespace vx
