// The record file read in runs and the index walked without records, on
// real files: the scan sees what the journal holds and the file does not
// yet, covers runs of many reads, and reports a failed read; the walk
// follows the current index round from the current record.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/faultfs.h"
#include "platform/fileio.h"
#include "storage/database.h"
#include "storage/dbscan.h"
#include "storage/dbtable.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

class Scan : public StorageTest {
 protected:
  PosixFileSys base{false};
  FaultFileSys faulty{base};
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    StorageTest::TearDown();
  }
  // Record number -> name of every block the scan passes that holds one.
  static std::map<RecNum, std::string> scanned(DbHandle h, int* result = nullptr) {
    std::map<RecNum, std::string> seen;
    RecNum last = 1;
    const int r = btScan(h, [&](RecNum n, const uint8_t* bytes) {
      EXPECT_EQ(n, last + 1) << "blocks in file order, each once";
      last = n;
      if (bytes[4] != 0) seen[n] = std::string(reinterpret_cast<const char*>(bytes));
      return true;
    });
    if (result != nullptr) *result = r;
    return seen;
  }
};

std::string firmname(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "Firm %04d", i);
  return name;
}

TEST_F(Scan, SeesEveryRecordAcrossRunsAndWhatTheJournalHolds) {
  makecompanydb("co");
  btUseJournal(true);
  DbHandle h = btOpen("co");
  ASSERT_GT(h, 0);
  // More records than one read of the scan holds.
  const int n = 2500;
  for (int i = 0; i < n; ++i) ASSERT_EQ(btAdd(h, company(firmname(i), "Steel", "3312").data()), 1);
  ASSERT_EQ(btSync(h), 1);
  // Not synced: only in the journal's pending images.
  ASSERT_EQ(btAdd(h, company("Unsynced Added", "Paper", "2621").data()), 1);
  std::vector<uint8_t> rec = company("Firm 0007", "Paper", "2621");
  rec[100] = 'x';
  btSetIndex(h, 0);
  ASSERT_EQ(btFind(h, rec.data()), 1);
  const RecNum changed = btCurrent(h, nullptr);
  std::vector<uint8_t> now = company("Firm 0007 Changed", "Paper", "2621");
  ASSERT_EQ(btUpdate(h, now.data()), 1);

  int result = 0;
  const std::map<RecNum, std::string> seen = scanned(h, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(seen.size(), size_t(n + 1));
  EXPECT_EQ(seen.at(changed), "Firm 0007 Changed");
  EXPECT_EQ(seen.rbegin()->second, "Unsynced Added");
  EXPECT_EQ(seen.begin()->first, 2) << "record 1 is the description";

  // A stop from the caller ends the scan at once.
  int calls = 0;
  EXPECT_EQ(btScan(h, [&](RecNum, const uint8_t*) { return ++calls < 3; }), 1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(btScan(99, [](RecNum, const uint8_t*) { return true; }), -1);
  btUseJournal(false);
}

TEST_F(Scan, AFailedReadIsReported) {
  setfilesys(&faulty);
  makecompanydb("co");
  DbHandle h = btOpen("co");
  ASSERT_GT(h, 0);
  for (int i = 0; i < 1200; ++i) ASSERT_EQ(btAdd(h, company(firmname(i), "Steel", "3312").data()), 1);
  ASSERT_EQ(btSync(h), 1);
  for (long call : {1, 2}) {
    faulty.arm(Fault::ReadError, call);
    int blocks = 0;
    EXPECT_EQ(btScan(h, [&](RecNum, const uint8_t*) { return ++blocks > 0; }), 0) << "read " << call;
    EXPECT_TRUE(faulty.fired());
    faulty.disarm();
  }
  int result = 0;
  EXPECT_EQ(scanned(h, &result).size(), 1200u);
  EXPECT_EQ(result, 1);
}

TEST_F(Scan, WalkGoesRoundTheCurrentIndexFromTheCurrentRecord) {
  makecompanydb("co");
  DbHandle h = btOpen("co");
  ASSERT_GT(h, 0);
  // Products in an order unlike the names: the walk follows the index.
  const char* const products[] = {"Delta", "Alpha", "Echo", "Bravo", "Charlie", "Alpha"};
  std::map<std::string, RecNum> num;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(btAdd(h, company(firmname(i), products[i], "1").data()), 1);
    num[firmname(i)] = btCurrent(h, nullptr);
  }
  ASSERT_EQ(btSetIndex(h, 1), 1);
  std::vector<uint8_t> rec(kRecLen);
  // Product order: Alpha (0001), Alpha (0005), Bravo (0003), Charlie
  // (0004), Delta (0000), Echo (0002).  Start at Charlie.
  ASSERT_EQ(btGoto(h, num["Firm 0004"]), 1);
  std::vector<RecNum> order;
  EXPECT_EQ(btWalk(h, [&](RecNum r) {
              order.push_back(r);
              return false;
            }),
            0);
  const std::vector<RecNum> want = {num["Firm 0000"], num["Firm 0002"], num["Firm 0001"], num["Firm 0005"],
                                    num["Firm 0003"]};
  EXPECT_EQ(order, want);
  EXPECT_EQ(btCurrent(h, rec.data()), num["Firm 0004"]) << "nothing taken: the current record stays";

  // The first one taken becomes current, past the end and round.
  EXPECT_EQ(btWalk(h, [&](RecNum r) { return r == num["Firm 0005"]; }), num["Firm 0005"]);
  EXPECT_EQ(btCurrent(h, rec.data()), num["Firm 0005"]);
  EXPECT_EQ(field(rec, kNameOff, kNameLen), "Firm 0005");
  // And the next move goes on from there.
  ASSERT_EQ(btNext(h, rec.data()), 1);
  EXPECT_EQ(field(rec, kNameOff, kNameLen), "Firm 0003");

  // No current record: from the first entry to the last.
  btGoto(h, 0);
  order.clear();
  EXPECT_EQ(btWalk(h, [&](RecNum r) {
              order.push_back(r);
              return false;
            }),
            0);
  EXPECT_EQ(order.size(), 6u);
  EXPECT_EQ(order.front(), num["Firm 0001"]);
  EXPECT_EQ(btWalk(0, [](RecNum) { return true; }), -1);
}

TEST_F(Scan, WalkOverOneRecordOrNoneTakesNothing) {
  makecompanydb("co");
  DbHandle h = btOpen("co");
  ASSERT_GT(h, 0);
  int calls = 0;
  auto count = [&](RecNum) {
    ++calls;
    return true;
  };
  EXPECT_EQ(btWalk(h, count), 0);
  ASSERT_EQ(btAdd(h, company("Only One", "Steel", "1").data()), 1);
  const RecNum only = btCurrent(h, nullptr);
  EXPECT_EQ(btWalk(h, count), 0) << "the current record itself is not offered";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(btCurrent(h, nullptr), only);
}

}  // namespace
