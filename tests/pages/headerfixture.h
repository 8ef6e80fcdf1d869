// Fixture for the company pages' routines on their own: a scripted platform
// with the console open on Monday 5 January 1987 at 09:00, a settings block
// in memory, and a real company database in a temporary directory of its
// own, open as dbhandle.  Rows and columns are 1-based, as on the console;
// screen reads go to the console's image (internal line-drawing codes, not
// the display's characters).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "pages/header.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "shell/shell.h"
#include "shell/startopen.h"
#include "company/companydb.h"
#include "storage/database.h"

namespace vxtest {

inline void setslot(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::snprintf(slot, size, "%s", text);
}
#define VX_SET(rec, field, text) ::vxtest::setslot((rec).field, sizeof (rec).field, text)

// row, trimmed, text and attrat come from ImageReaders.
class PagesFixture : public ::testing::Test, public ImageReaders {
 protected:
  vx::ScriptedPlatform p;
  TempWorkDir dir;

  void SetUp() override {
    vxtest::resetmodules();
    ASSERT_NO_FATAL_FAILURE(dir.enter("vxpages"));
    startonmonday(p, 9);
    vx::settoday(".");
    vx::settingsdefaults(vx::settings);
    std::strcpy(vx::settings.codenames[0], "Buyers");
    std::strcpy(vx::settings.codenames[3], "Dealers");
    ASSERT_EQ(vx::companycreate("veldrix"), 1);
    vx::dbhandle = vx::btOpen("veldrix");
    ASSERT_NE(vx::dbhandle, 0);
    vx::curindex = 0;
    vx::roomleft = 100;
    vx::companyclear(vx::curcompany);
    vx::fieldlenreset();
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  void TearDown() override {
    if (vx::dbhandle != 0) vx::btClose(vx::dbhandle);
    vx::dbhandle = 0;
    dir.leave();
  }

  static vx::CompanyRecord company(const char* name, const char* product, const char* sic) {
    vx::CompanyRecord r;
    vx::companyclear(r);
    VX_SET(r, name, name);
    VX_SET(r, product, product);
    VX_SET(r, siccode, sic);
    return r;
  }
  static void add(const vx::CompanyRecord& r) { ASSERT_EQ(vx::btAdd(vx::dbhandle, &r), 1); }

  // Runs fn; true when it returned, false when the keys ran out while it
  // waited for one.
  template <class Fn>
  static bool run(Fn fn) {
    return runscript(fn);
  }

  static std::string bytes(const vx::CompanyRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Closes the database and opens it again from its files, which must pass
  // the integrity check.  Returns the record count.
  static int32_t reopen() {
    vx::btClose(vx::dbhandle);
    vx::dbhandle = vx::btOpen("veldrix");
    EXPECT_NE(vx::dbhandle, 0);
    EXPECT_EQ(vx::btCheck(vx::dbhandle), "");
    return vx::btCount(vx::dbhandle);
  }
  // The company of that name as it is in the files (zero-filled when there
  // is none).
  static vx::CompanyRecord stored(const char* name) {
    reopen();
    vx::CompanyRecord r;
    vx::companyclear(r);
    VX_SET(r, name, name);
    if (vx::btFindExact(vx::dbhandle, &r) != 1) vx::companyclear(r);
    return r;
  }
};

}  // namespace vxtest
