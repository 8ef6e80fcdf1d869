// resetmodules: every module's state put back as at program start, so that
// a test case finds the state a fresh process would give it, whether the
// cases run one process each (CTest) or one after another in one process
// (the test binary run directly).  Fixtures call it first in SetUp, before
// they install a platform or a file layer.  It closes what the last case
// left open without writing anything.
#pragma once

#include "company/companydb.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "help/help.h"
#include "reports/savedscreens.h"
#include "params/params.h"
#include "pages/pages.h"
#include "platform/errnum.h"
#include "platform/posixhost.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"
#include "reports/template.h"
#include "settings/settingsheader.h"
#include "shell/shell.h"
#include "storage/dbtable.h"

namespace vxtest {

// Top layer first: a module's reset may use the layers below it.
inline void resetmodules() {
  vx::shellreset();
  vx::paramsreset();
  vx::pagesreset();
  vx::templatereset();
  vx::reportsreset();
  vx::selectionreset();
  vx::emitreset();
  vx::helpreset();
  vx::savedreset();
  vx::settingsreset();
  vx::companyreset();
  vx::btAbandonAll();
  vx::ttyreset();
  vx::datereset();
  vx::hostreset();
  vx::errnum = 0;
}

}  // namespace vxtest
