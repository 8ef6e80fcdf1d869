// Logging a call: the new phone log entry, the timer for calls that got
// through, and the write of the company back to its database.
#include "company/calls.h"
#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "phone/phone.h"
#include "storage/database.h"
#include "storage/errtext.h"

namespace vx {

void logcall(char status) {
  const CompanyRecord before = curcompany;
  callpush(curcompany, status);
  if (status != 'b' && status != 'n') calltimer();
  if (btUpdate(dbhandle, &curcompany) == 1) return;

  // The record on disk is unchanged: so is the buffer every page shows.
  curcompany = before;
  const int row = ttyrow(), col = ttycol();
  ttyerror();
  ttyprintf(colour(COL_LRED), "Call not logged - %s", errtext());
  ttymove(row, col);
  ttyrefresh();
}

}  // namespace vx
