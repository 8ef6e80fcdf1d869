// Names alike in the 17 characters of the name key, through the real
// veldrix-admin: export --csv lists them in whole-name order; a database
// made without that order (as by an earlier version) lists them as added
// until reindex rebuilds it, and in order after.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/tempdir.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "recoverfix.h"
#include "storage/database.h"
#include "storage/dbtable.h"

namespace fs = std::filesystem;
using namespace vxtest;

namespace {

const std::vector<std::string> kAdded = {"Johnson Brothers Steel Inc", "Johnson Brothers Stamping",
                                         "JOHNSON BROTHERS STEEL", "Johnson Brothers Steam Fitters"};
const std::vector<std::string> kOrdered = {"Johnson Brothers Stamping", "Johnson Brothers Steam Fitters",
                                           "JOHNSON BROTHERS STEEL", "Johnson Brothers Steel Inc"};

class NameOrderTools : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxnametool"));
    ASSERT_TRUE(fs::exists(admin_)) << "build veldrix-admin first";
    ASSERT_EQ(tool("init db", &out_), 0) << out_;
  }
  void TearDown() override {
    vx::btAbandonAll();
    vx::nameorderon();
    tmp_.leave();
  }
  int tool(const std::string& args, std::string* out) {
    const fs::path o = tmp_.path() / "out";
    const std::string cmd = "cd '" + tmp_.path().string() + "' && '" + admin_.string() + "' " + args +
                            " >'" + o.string() + "' 2>'" + (tmp_.path() / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    *out = slurp(o) + slurp(tmp_.path() / "err");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Adds the companies in db, with the whole-name order on or off.
  void add(bool ordered) {
    vx::btTieOrder(vx::companyindex[vx::IX_NAME].offset, vx::companyindex[vx::IX_NAME].length,
                   ordered ? 30 : 0);
    vx::DbHandle h = vx::btOpen("db/veldrix");
    ASSERT_GT(h, 0) << vx::btOpenError();
    for (const std::string& n : kAdded) ASSERT_EQ(vx::btAdd(h, company(n, "Steel", "3312").data()), 1) << n;
    ASSERT_EQ(vx::btClose(h), 1);
  }
  // The names of the export, in its order (the first column of each row
  // after the header).
  std::vector<std::string> exported() {
    std::string csv;
    EXPECT_EQ(tool("export --csv db", &csv), 0) << csv;
    std::vector<std::string> names;
    size_t at = csv.find("\r\n");
    while (at != std::string::npos && at + 2 < csv.size()) {
      size_t end = csv.find("\r\n", at + 2);
      std::string row = csv.substr(at + 2, end - at - 2);
      names.push_back(row.substr(0, row.find(',')));
      at = end;
    }
    return names;
  }
  vxtest::TempWorkDir tmp_;
  const fs::path admin_ = fs::path(VX_BINARY_DIR) / "veldrix-admin";
  std::string out_;
};

TEST_F(NameOrderTools, ExportListsNamesAlikeInTheKeyInWholeNameOrder) {
  ASSERT_NO_FATAL_FAILURE(add(true));
  EXPECT_EQ(exported(), kOrdered);
}

TEST_F(NameOrderTools, AnOlderDatabaseComesOutInOrderAfterReindex) {
  ASSERT_NO_FATAL_FAILURE(add(false));
  EXPECT_EQ(exported(), kAdded) << "as added, before the rebuild";
  ASSERT_EQ(tool("reindex db", &out_), 0) << out_;
  EXPECT_EQ(exported(), kOrdered);
  EXPECT_EQ(tool("check db", &out_), 0) << out_;
}

}  // namespace
