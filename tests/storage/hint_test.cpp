// Finding a record's entry in an index with duplicates after an open: the
// first lookup in a run of equal keys notes the serial of every entry of
// the run, so later lookups in that run go straight to their entry and the
// run is walked once, however many of its records are looked up.  The
// block reads are counted at the file layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "storage/database.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

// Counts the reads of each file by name.
class ReadCount : public ForwardFileSys {
 public:
  ReadCount() : ForwardFileSys(posix_) {}
  std::map<int, std::string> names;
  std::map<std::string, long> reads;
  int open(const char* path, bool create) override {
    int fd = base_.open(path, create);
    if (fd >= 0) names[fd] = path;
    return fd;
  }
  long readat(int fd, uint64_t offset, void* buf, size_t n) override {
    reads[names[fd]]++;
    return base_.readat(fd, offset, buf, n);
  }

 private:
  PosixFileSys posix_{false};
};

std::string name(int i) { return "Firm " + std::to_string(100000 + i); }

class Hints : public StorageTest {
 protected:
  ReadCount files;
  int h = 0;
  void SetUp() override {
    StorageTest::SetUp();
    // Short records with a unique name and a product with duplicates.
    KeyDef defs[] = {{0, 20}, {-1, 0}};
    ASSERT_EQ(btCreate("co", kLen, defs, 0), 1);
    h = btOpen("co");
    ASSERT_GT(h, 0);
    ASSERT_EQ(btAddInx(h, kProduct, 17, 0), 1);
    ASSERT_EQ(btClose(h), 1);
    h = 0;
    setfilesys(&files);
  }
  static constexpr int kLen = 48, kProduct = 24;
  static std::vector<uint8_t> firm(int i, const std::string& product) {
    std::vector<uint8_t> r(kLen, 0);
    std::string n = name(i);
    std::copy(n.begin(), n.end(), r.begin());
    std::copy(product.begin(), product.end(), r.begin() + kProduct);
    return r;
  }
  void TearDown() override {
    if (h > 0) btClose(h);
    setfilesys(nullptr);
    StorageTest::TearDown();
  }
  // Adds records 2 .. n + 1 with the products product(i), then closes and
  // opens the database again, so that nothing is known of the serials.
  template <class F>
  void build(int n, F product) {
    h = btOpen("co");
    ASSERT_GT(h, 0);
    for (int i = 0; i < n; i++)
      ASSERT_EQ(btAdd(h, firm(i, product(i)).data()), 1) << i;
    ASSERT_EQ(btClose(h), 1);
    h = btOpen("co");
    ASSERT_GT(h, 0);
  }
  // Makes record r current through the name index, then changes to the
  // product index: 1 when the record is found there.
  int changeindex(RecNum r) {
    btSetIndex(h, 0);
    if (btGoto(h, r) != 1) return 0;
    return btSetIndex(h, 1);
  }
};

TEST_F(Hints, ALongRunIsWalkedOnceAfterAnOpen) {
  // One run of 90,000 equal keys (some 11,000 nodes, more than the block
  // copies hold) between two short ones.
  constexpr int kRun = 90000;
  build(kRun + 200, [](int i) { return i < 100 ? "Apples" : i < kRun + 100 ? "Steel" : "Zinc"; });
  const long nodes = long(filebytes("co.nx1").size()) / (14 * (20 + 6) + 5) + 1;
  files.reads.clear();
  // From the start of the run to its end: a walk from the run's first
  // entry to each record would read ever more of the run each time.
  std::vector<RecNum> targets;
  for (int k = 0; k < 40; k++) targets.push_back(RecNum(2 + 100 + 10 + k * (kRun / 40)));
  ASSERT_EQ(changeindex(targets[0]), 1);
  EXPECT_EQ(btCurrent(h, nullptr), targets[0]);
  long first = files.reads["co.nx1"];
  EXPECT_GT(first, 0);
  EXPECT_LE(first, nodes) << "the first lookup reads each node of the run at most once";
  for (size_t k = 1; k < targets.size(); k++) {
    ASSERT_EQ(changeindex(targets[k]), 1) << targets[k];
    EXPECT_EQ(btCurrent(h, nullptr), targets[k]);
    // The cursor is on the record's entry: the next one is the next added.
    ASSERT_EQ(btNext(h, nullptr), 1);
    EXPECT_EQ(btCurrent(h, nullptr), targets[k] + 1);
  }
  long later = files.reads["co.nx1"] - first;
  // Each later lookup is one descent from the root (a tree of 90,000 keys
  // is 6 levels deep at most), whatever the copies lost.
  EXPECT_LE(later, long(targets.size() - 1) * 7) << "a run was walked again";
  // A record of another run still finds its entry, by its own walk.
  ASSERT_EQ(changeindex(2 + 50), 1);
  EXPECT_EQ(btCurrent(h, nullptr), 2 + 50);
  ASSERT_EQ(changeindex(2 + kRun + 150), 1);
}

// Once a run is filled, its serials must stay known through every change:
// an entry missed by its serial is taken as absent without a walk.
TEST_F(Hints, AFilledRunStaysFoundThroughChanges) {
  constexpr int kN = 400;
  build(kN, [](int i) { return i % 4 == 0 ? "Paper" : "Steel"; });
  ASSERT_EQ(changeindex(2 + 201), 1);  // fills the run of "Steel"
  ASSERT_EQ(changeindex(2 + 200), 1);  // and of "Paper"
  // Deletes, adds into the run, and updates out of it and back.
  std::vector<bool> gone(kN + 100, false);
  for (int i = 1; i < kN; i += 9) {
    btSetIndex(h, 0);
    ASSERT_EQ(btGoto(h, 2 + i), 1);
    ASSERT_EQ(btDelete(h), 1);
    gone[size_t(i)] = true;
  }
  for (int i = kN; i < kN + 60; i++)
    ASSERT_EQ(btAdd(h, firm(i, "steel").data()), 1);
  for (int i = 2; i < kN; i += 11) {
    if (gone[size_t(i)]) continue;
    btSetIndex(h, 0);
    ASSERT_EQ(btGoto(h, 2 + i), 1);
    ASSERT_EQ(btUpdate(h, firm(i, "Glass").data()), 1);
    if (i % 2 == 0) {
      ASSERT_EQ(btUpdate(h, firm(i, "STEEL").data()), 1);
    }
  }
  EXPECT_EQ(btCheck(h), "");
  // Every record is found in the product index; a deleted one is not (its
  // number is reused by the adds, so only those not reused are asked).
  std::vector<uint8_t> rec(kLen);
  for (RecNum r = 2; r < 2 + kN + 60; r++) {
    SCOPED_TRACE("record " + std::to_string(r));
    btSetIndex(h, 0);
    bool present = btGoto(h, r) == 1;
    if (!present) continue;
    ASSERT_EQ(btCurrent(h, rec.data()), r);
    ASSERT_EQ(btSetIndex(h, 1), 1);
    EXPECT_EQ(btCurrent(h, nullptr), r);
    std::string product = field(rec, kProduct, 17);
    EXPECT_EQ(btLocate(h, 1, product.c_str(), r), r);
    const char* other = product == "Paper" ? "Steel" : "Paper";
    EXPECT_EQ(btLocate(h, 1, other, r), 0) << "found under a key it does not have";
  }
  EXPECT_EQ(btCount(h), kN + 60 - int(std::count(gone.begin(), gone.end(), true)));
}

}  // namespace
