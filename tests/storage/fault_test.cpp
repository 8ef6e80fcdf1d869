// Fault injection: a short write, a failed read, a full disk and a failed
// sync at every point of add, update, delete and sync.  Each run starts
// from the files of the last sync; the operation must report the failure
// it met.  Then the process "ends": the files left behind either are
// refused (update flag) or hold a clean database, and the files of the last
// sync open and check clean.
#include <gtest/gtest.h>

#include <functional>

#include "storage/database.h"
#include "storage/dbtable.h"
#include "common/faultfs.h"
#include "common/faultrun.h"
#include "platform/fileio.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

class Faults : public StorageTest {
 protected:
  PosixFileSys base{false};
  FaultFileSys faulty{base};
  int records = 0;
  // Check the open database after a failure, for faults after which writes
  // work again (a disk on which every write fails cannot be undone).
  bool checkafterfailure = false;

  void SetUp() override {
    StorageTest::SetUp();
    setfilesys(&faulty);
    makecompanydb("co");
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    // Enough records for trees of two levels with room to split and merge.
    for (int i = 0; i < 120; i++) {
      char name[24];
      std::snprintf(name, sizeof name, "Firm %03d", (i * 37) % 120);
      ASSERT_EQ(btAdd(h, company(name, i % 3 ? "Steel" : "Paper", i % 2 ? "3312" : "2621").data()), 1);
    }
    records = btCount(h);
    ASSERT_EQ(btClose(h), 1);
    copydb("co", "synced", 3);
  }

  // Runs op under fault f at call n = 1, 2, ... until the fault no longer
  // fires (see faultrun.h); op returns the operation's result (1 =
  // success).  Returns the number of runs that met the fault.
  long run(Fault f, const std::function<int(int)>& prepare, const std::function<int(int)>& op) {
    int h = 0;
    FaultRun r;
    r.setup = [&] {
      btAbandonAll();
      copydb("synced", "co", 3);
      h = btOpen("co");
      ASSERT_GT(h, 0);
      ASSERT_EQ(prepare(h), 1);
    };
    r.op = [&] { return op(h) == 1; };
    r.clean = [&](bool ok) {
      EXPECT_TRUE(ok) << "no fault, the operation works";
      EXPECT_EQ(btCheck(h), "");
    };
    r.failed = [&](bool ok) {
      if (ok) {
        // Reported success: then it really happened.
        EXPECT_EQ(btCheck(h), "") << "success reported after a fault";
      } else if (checkafterfailure && f != Fault::DiskFull) {
        // A failed change leaves the open database as it was, so the run
        // can go on with it.
        faulty.disarm();
        EXPECT_EQ(btCheck(h), "") << "a failed change left the open database inconsistent";
      }
      // The process ends without a sync.
      btAbandonAll();
      int left = btOpen("co");
      if (left > 0) {
        EXPECT_EQ(btCheck(left), "") << "files left behind open but are damaged";
        btAbandonAll();
      }
      copydb("synced", "co", 3);
      int back = btOpen("co");
      ASSERT_GT(back, 0);
      EXPECT_EQ(btCheck(back), "");
      EXPECT_EQ(btCount(back), records);
    };
    r.limit = 5000;
    return faultrun(faulty, f, r);
  }

  static int none(int) { return 1; }
  static int gotomiddle(int h) { return btGoto(h, 60); }
  // Changes made after the last sync, so that the sync has work to do.
  static int pending(int h) {
    for (int i = 0; i < 12; i++) {
      char name[24];
      std::snprintf(name, sizeof name, "New %02d", i);
      if (btAdd(h, company(name, "Steel", "3312").data()) != 1) return 0;
    }
    if (btGoto(h, 30) != 1 || btDelete(h) != 1) return 0;
    return 1;
  }
};

// A failed flush counts too: the flag an operation sets before its first
// write must be durable, or nothing is written.
const Fault kWriteFaults[] = {Fault::ShortWrite, Fault::DiskFull, Fault::ReadError,
                              Fault::SyncError};

TEST_F(Faults, Add) {
  for (Fault f : kWriteFaults)
    EXPECT_GT(run(f, none, [](int h) { return btAdd(h, company("Firm 0505", "Steel", "3312").data()); }), 0)
        << faultname(f);
}

TEST_F(Faults, Update) {
  checkafterfailure = true;
  for (Fault f : kWriteFaults)
    EXPECT_GT(run(f, gotomiddle,
                  [](int h) { return btUpdate(h, company("Renamed firm", "Paper goods", "9999").data()); }),
              0)
        << faultname(f);
}

TEST_F(Faults, Delete) {
  for (Fault f : kWriteFaults) EXPECT_GT(run(f, gotomiddle, [](int h) { return btDelete(h); }), 0) << faultname(f);
}

TEST_F(Faults, Sync) {
  for (Fault f : {Fault::ShortWrite, Fault::DiskFull, Fault::ReadError, Fault::SyncError})
    EXPECT_GT(run(f, pending, [](int h) { return btSync(h); }), 0) << faultname(f);
}

}  // namespace
