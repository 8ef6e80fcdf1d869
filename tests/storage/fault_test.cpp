// Fault injection: a short write, a full disk, a failed sync and a failed
// read at every call of an add, an update, a delete and a sync, each run
// once with the redo journal and once with the files written directly (see
// faultfix.h for what every run must leave).
#include <gtest/gtest.h>

#include "faultfix.h"
#include "storage/database.h"

using namespace vx;
using namespace vxtest;

namespace {

class ChangeFaults : public ChangeFaultsFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    journal = GetParam();
    ChangeFaultsFixture::SetUp();
  }

  // Runs op under each fault in turn; every fault must be met, but for a
  // failed read with the journal, whose changes wait in memory and may
  // read nothing.
  void faults(const std::function<int(int)>& prepare, const std::function<int(int)>& op) {
    // A failed flush counts too: the flag an operation sets before its
    // first write must be durable, or nothing is written.
    for (Fault f : {Fault::ShortWrite, Fault::DiskFull, Fault::SyncError, Fault::ReadError}) {
      SCOPED_TRACE(faultname(f));
      const long met = run(f, prepare, op);
      if (!(journal && f == Fault::ReadError)) {
        EXPECT_GT(met, 0);
      }
      if (HasFailure()) return;
    }
  }
};

TEST_P(ChangeFaults, Add) {
  faults(none, [](int h) { return btAdd(h, company("Firm 0505", "Steel", "3312").data()); });
}

TEST_P(ChangeFaults, Update) {
  faults(gotomiddle, [](int h) { return btUpdate(h, company("Renamed firm", "Paper goods", "9999", 7).data()); });
}

TEST_P(ChangeFaults, Delete) {
  undone = journal;
  faults(gotomiddle, [](int h) { return btDelete(h); });
}

TEST_P(ChangeFaults, Sync) {
  faults(pending, [](int) { return 1; });
}

INSTANTIATE_TEST_SUITE_P(Engine, ChangeFaults, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "journal" : "direct"; });

}  // namespace
