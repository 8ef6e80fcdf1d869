// The import run in-process under failing file calls: every open, read,
// write, sync, close, truncate, rename and directory sync of an import
// fails in turn (the fault run: call 1, 2, ... of a kind until the import
// no longer meets the fault).  The installation holds three of the file's
// companies before; the import reads the file's 23 rows in batches of 5.
// After every failure the import says so on standard error and the
// database opens (replaying its journal where one is left), passes the
// integrity check and holds the file's first rows as of whole batches:
// what it held before (3), or 5, 10, 15, 20 or all 23.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "csvsource.h"
#include "importrun.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "tools/importfix.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

constexpr long kRows = 23, kBatch = 5, kBefore = 3;

class ImportFaults : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};

  void SetUp() override {
    startonmonday(plat, 9);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vximpf"));
  }
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    tmp.leave();
    setplatform(nullptr);
  }

  // Runs the import of file in the working directory, its output caught.
  int import(const char* file, std::string* err) {
    const fs::path here = fs::current_path();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status;
    try {
      admin::CsvSource src(file);
      admin::ImportOptions options;
      options.batchrows = kBatch;
      status = admin::importrows(src, ".", options);
    } catch (const ScriptEnd& e) {
      status = e.status;
    }
    ::testing::internal::GetCapturedStdout();
    *err = ::testing::internal::GetCapturedStderr();
    btAbandonAll();  // whatever a failed run left open
    fs::current_path(here);
    return status;
  }

  // The leading rows the database holds, opened as the program opens it.
  long held() {
    DbHandle h = btOpen("veldrix");
    if (h <= 0) {
      ADD_FAILURE() << "refused: " << btOpenError();
      return -1;
    }
    EXPECT_EQ(btCheck(h), "");
    const long m = importprefix(contents(h));
    EXPECT_EQ(btClose(h), 1);
    return m;
  }
};

TEST_F(ImportFaults, EveryFailedCallLeavesWholeBatches) {
  std::map<std::string, std::map<long, long>> outcomes;  // fault: rows held -> runs
  std::string err;
  Fault now = Fault::None;
  FaultRun run;
  run.setup = [&] {
    setfilesys(&posix);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(installhere());
    std::ofstream("before.csv", std::ios::binary) << importcsv(kBefore);
    std::ofstream("in.csv", std::ios::binary) << importcsv(kRows);
    ASSERT_EQ(import("before.csv", &err), 0) << err;
    setfilesys(&faulty);
  };
  run.op = [&] { return import("in.csv", &err) == 0; };
  run.failed = [&](bool ok) {
    setfilesys(&posix);
    const long m = held();
    outcomes[faultname(now)][m]++;
    EXPECT_TRUE(m == kBefore || m % kBatch == 0 || m == kRows) << m << " rows held";
    EXPECT_GE(m, kBefore);
    if (!ok) {
      EXPECT_EQ(err.rfind("veldrix-admin: ", 0), 0u) << "a failure is said: " << err;
    } else {
      EXPECT_EQ(m, kRows) << "a run that says it worked stored every row";
    }
  };
  run.clean = [&](bool ok) {
    EXPECT_TRUE(ok) << err;
    setfilesys(&posix);
    EXPECT_EQ(held(), kRows);
  };
  long met = 0;
  std::string report;
  for (Fault f : kAllFaults) {
    now = f;
    const long n = faultrun(faulty, f, run);
    met += n;
    report += std::string("  ") + faultname(f) + ": " + std::to_string(n) + " calls failed;";
    for (const auto& [m, runs] : outcomes[faultname(f)])
      report += " " + std::to_string(runs) + " left " + std::to_string(m) + " rows";
    report += "\n";
  }
  std::printf("import fault run, %ld runs met a fault:\n%s", met, report.c_str());
  EXPECT_GT(met, 0);
}

}  // namespace
