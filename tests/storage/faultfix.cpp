#include "faultfix.h"

#include <filesystem>
#include <string>
#include <vector>

#include "common/faultrun.h"
#include "storage/dbtable.h"

namespace vxtest {

using namespace vx;

void ChangeFaultsFixture::SetUp() {
  StorageTest::SetUp();
  if (HasFatalFailure()) return;
  btAbandonAll();
  btUseJournal(journal);
  setfilesys(&faulty);
  makecompanydb("co");
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  for (int i = 0; i < 120; i++)
    ASSERT_EQ(addfirms(h, (i * 37) % 120, 1, i % 3 ? "Steel" : "Paper"), 1);
  synced = stateof(h);
  ASSERT_EQ(btClose(h), 1);
  ASSERT_FALSE(std::filesystem::exists("co.jn"));
  copydb("co", "synced", 3);
}

void ChangeFaultsFixture::crash() {
  btAbandonAll();
  btUseJournal(journal);
}

int ChangeFaultsFixture::fresh() {
  crash();
  faulty.disarm();
  copydb("synced", "co", 3);
  std::filesystem::remove("co.jn");
  int h = btOpen("co");
  EXPECT_GT(h, 0) << btOpenError();
  EXPECT_EQ(std::filesystem::exists("co.jn"), journal);
  return h;
}

std::optional<State> ChangeFaultsFixture::reopen() {
  crash();
  int h = btOpen("co");
  if (h <= 0) {
    EXPECT_FALSE(journal) << "refused after a fault: " << btOpenError();
    return std::nullopt;
  }
  EXPECT_EQ(btCheck(h), "") << "files left behind open but are damaged";
  EXPECT_FALSE(btJournalHolds("co")) << "the journal was not written into the files";
  State s = stateof(h);
  EXPECT_EQ(btCount(h), int(s.records.size()));
  crash();
  return s;
}

int ChangeFaultsFixture::pending(int h) {
  if (addfirms(h, 500, 12, "Glass") != 1) return 0;
  if (updatefirm(h, 20, "Wood", 3) != 1) return 0;
  return deletefirm(h, 30);
}

long ChangeFaultsFixture::run(Fault f, const std::function<int(int)>& prepare,
                              const std::function<int(int)>& op) {
  int h = fresh();
  EXPECT_EQ(prepare(h), 1);
  EXPECT_EQ(op(h), 1);
  EXPECT_EQ(btSync(h), 1);
  const State after = stateof(h);
  EXPECT_FALSE(after == synced) << "the operation changes nothing";
  if (HasFailure()) return 0;

  int opresult = 0, syncresult = 0;
  FaultRun r;
  r.setup = [&] {
    h = fresh();
    ASSERT_GT(h, 0);
    ASSERT_EQ(prepare(h), 1);
  };
  r.op = [&] {
    opresult = op(h);
    syncresult = btSync(h);
    return opresult == 1 && syncresult == 1;
  };
  r.failed = [&](bool ok) {
    // What the open database shows once the files work again.  A disk on
    // which every write failed cannot be undone by the direct engine.
    if (ok || opresult == 1 || (undone && (journal || f != Fault::DiskFull))) {
      EXPECT_EQ(btCheck(h), "") << "the open database after the fault";
      const State now = stateof(h);
      if (opresult == 1) {
        EXPECT_EQ(now, after) << "a change reported done is not in the open database";
      } else {
        EXPECT_EQ(now, synced) << "a change reported failed shows in the open database";
      }
    }
    crash();
    const std::vector<uint8_t> log = filebytes("co.jn");
    const std::optional<State> got = reopen();
    if (journal) {
      // The same run ended, but the files lost every write since the open
      // (none was flushed): the journal alone must bring them to the same
      // state.
      copydb("synced", "co", 3);
      writefile("co.jn", log);
      EXPECT_EQ(reopen(), got) << "the files without their unflushed writes";
    }
    if (!got) return;
    if (ok || (journal && opresult == 1 && syncresult == 1)) {
      EXPECT_EQ(*got, after) << "the sync reported success";
    } else if (opresult == 1) {
      EXPECT_TRUE(*got == synced || *got == after) << *got;
    } else {
      EXPECT_EQ(*got, synced) << "the operation reported failure";
    }
  };
  r.clean = [&](bool ok) {
    EXPECT_TRUE(ok) << "no fault fired, yet op " << opresult << " sync " << syncresult;
    EXPECT_EQ(reopen(), after);
  };
  r.limit = 5000;
  return faultrun(faulty, f, r);
}

}  // namespace vxtest
