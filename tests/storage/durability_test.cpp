// The order of writes and flushes that durability rests on, seen through a
// file layer that records every call: a block is written only after the
// header with the update-in-progress flag is durable; a header clearing
// the flag is written only after the blocks are durable; when btSync
// returns every block is durable, and the header clearing the flag is
// durable once the next mark, btSettle or the close has flushed it; files
// with nothing to sync get no flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/errnum.h"
#include "storage/database.h"
#include "platform/fileio.h"
#include "storage/format.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

// What one file's disk is known to hold, from the calls seen so far.
struct FileState {
  std::string name;
  bool flagwritten = false;  // a header setting the flag, not yet flushed
  bool flagdurable = false;  // the flag is set on the device
  bool blocksdirty = false;  // blocks written since the last flush
  bool cleardirty = false;   // a header clearing the flag, not yet flushed
  int syncs = 0, headerwrites = 0;
};

// Passes every call to a real POSIX layer (flushing to the device, so the
// flushes of several files at once run for real) and checks the order.
class OrderCheck : public ForwardFileSys {
 public:
  OrderCheck() : ForwardFileSys(posix_) {}
  std::map<int, FileState> files;
  std::vector<std::string> faults;

  int open(const char* path, bool create) override {
    int fd = base_.open(path, create);
    if (fd >= 0) files[fd] = FileState{path};
    return fd;
  }
  // Every write: file, offset, length.
  struct Write {
    std::string name;
    uint64_t offset;
    size_t n;
  };
  std::vector<Write> writes;
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override {
    FileState& f = files[fd];
    writes.push_back(Write{f.name, offset, n});
    if (offset == 0 && n == size_t(kHeaderSize)) {
      f.headerwrites++;
      bool flag = get16le(static_cast<const uint8_t*>(buf) + 89) != 0;
      if (flag) {
        f.flagwritten = true;
      } else {
        if (f.blocksdirty) faults.push_back(f.name + ": flag cleared before its blocks were flushed");
        f.cleardirty = true;
        f.flagdurable = false;
      }
    } else {
      if (!f.flagdurable) faults.push_back(f.name + ": block written before the flag was durable");
      f.blocksdirty = true;
    }
    return base_.writeat(fd, offset, buf, n);
  }
  int sync(int fd) override {
    flushed(fd);
    return base_.sync(fd);
  }
  int syncmany(const int* fds, int n) override {
    // A flush armed to fail makes nothing durable.
    if (failsyncmany > 0 && --failsyncmany == 0) {
      errnum = EIO;
      return -1;
    }
    int r = base_.syncmany(fds, n);
    for (int i = 0; i < n; i++) flushed(fds[i]);
    return r;
  }
  // When above 0: the failsyncmany-th call of syncmany from now fails.
  int failsyncmany = 0;

  // After a successful sync every block is on the device.
  void expectsynced(const std::string& when) {
    for (auto& [fd, f] : files) EXPECT_FALSE(f.blocksdirty) << f.name << " has unflushed blocks " << when;
  }
  // After a successful sync and settle every file is consistent on the
  // device.
  void expectclean(const std::string& when) {
    for (auto& [fd, f] : files) {
      EXPECT_FALSE(f.flagdurable || f.flagwritten) << f.name << " still marked " << when;
      EXPECT_FALSE(f.blocksdirty) << f.name << " has unflushed blocks " << when;
      EXPECT_FALSE(f.cleardirty) << f.name << " header not flushed " << when;
    }
  }
  void resetcounts() {
    for (auto& [fd, f] : files) f.syncs = f.headerwrites = 0;
  }
  FileState& byname(const std::string& name) {
    for (auto& [fd, f] : files)
      if (f.name == name) return f;
    static FileState none;
    return none;
  }

 private:
  void flushed(int fd) {
    FileState& f = files[fd];
    f.syncs++;
    if (f.flagwritten) f.flagdurable = true;
    f.flagwritten = false;
    f.blocksdirty = false;
    f.cleardirty = false;
  }
  PosixFileSys posix_{true};
};

class Durability : public StorageTest {
 protected:
  OrderCheck check;
  int h = 0;
  void SetUp() override {
    StorageTest::SetUp();
    makecompanydb("co");
    setfilesys(&check);
    h = btOpen("co");
    ASSERT_GT(h, 0);
  }
  void sync(const std::string& when) {
    ASSERT_EQ(btSync(h), 1) << when;
    check.expectsynced(when);
    ASSERT_EQ(btSettle(), 1) << when;
    check.expectclean(when);
    EXPECT_TRUE(check.faults.empty()) << check.faults.front() << " (" << when << ")";
  }
  static std::string name(int i) { return "Firm " + std::to_string(1000 + i); }
  static std::vector<uint8_t> firm(int i, const std::string& product) {
    return company(name(i), product, std::to_string(2000 + i % 7));
  }
};

TEST_F(Durability, AddUpdateDeleteKeepTheOrderOfWritesAndFlushes) {
  // Enough records that the node cache evicts dirty pages between syncs
  // and the trees split, merge and free nodes.
  for (int i = 0; i < 300; i++) {
    ASSERT_EQ(btAdd(h, firm(i, i % 3 ? "Steel" : "Paper").data()), 1);
    if (i % 20 == 19) sync("after add " + std::to_string(i));
  }
  sync("after the adds");
  for (int i = 0; i < 300; i += 7) {
    ASSERT_EQ(btGoto(h, i + 2), 1);
    ASSERT_EQ(btUpdate(h, firm(i, "Changed " + std::to_string(i % 5)).data()), 1);
    if (i % 5 == 0) sync("after update " + std::to_string(i));
  }
  sync("after the updates");
  for (int i = 1; i < 300; i += 3) {
    ASSERT_EQ(btGoto(h, i + 2), 1);
    ASSERT_EQ(btDelete(h), 1);
    if (i % 4 == 0) sync("after delete " + std::to_string(i));
  }
  sync("after the deletes");
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  check.expectclean("after the close");
  EXPECT_TRUE(check.faults.empty());
}

// A sync writes the headers clearing the flag without flushing them: the
// next change flushes each one as it sets the flag again, and the settle or
// the close flushes those no change came to.  So a cycle of adds costs two
// flushes a file, and the order holds at every step.
TEST_F(Durability, TheHeadersOfASyncAreFlushedByTheNextMarkOrTheSettle) {
  for (int i = 0; i < 10; i++) ASSERT_EQ(btAdd(h, firm(i, "Steel").data()), 1);
  sync("after the first adds");
  for (int cycle = 0; cycle < 5; cycle++) {
    check.resetcounts();
    for (int i = 0; i < 20; i++) ASSERT_EQ(btAdd(h, firm(100 + cycle * 20 + i, "Paper").data()), 1);
    ASSERT_EQ(btSync(h), 1);
    check.expectsynced("after a cycle of adds");
    for (const char* file : {"co.dt", "co.nx0", "co.nx1", "co.nx2"}) {
      FileState& f = check.byname(file);
      EXPECT_EQ(f.syncs, 2) << file << ": the mark and the blocks";
      EXPECT_EQ(f.headerwrites, 2) << file;
      EXPECT_TRUE(f.cleardirty) << file << ": its header waits for the next flush";
    }
  }
  EXPECT_TRUE(check.faults.empty()) << check.faults.front();
  // An update touches two of the files: the others' headers wait for the
  // settle, which flushes only them.
  ASSERT_EQ(btGoto(h, 12), 1);
  ASSERT_EQ(btUpdate(h, firm(100, "Glass").data()), 1);
  EXPECT_FALSE(check.byname("co.dt").cleardirty);
  EXPECT_FALSE(check.byname("co.nx1").cleardirty);
  EXPECT_TRUE(check.byname("co.nx0").cleardirty);
  check.resetcounts();
  ASSERT_EQ(btSettle(), 1);
  EXPECT_EQ(check.byname("co.dt").syncs, 0) << "marked, its header is durable";
  EXPECT_EQ(check.byname("co.nx0").syncs, 1);
  EXPECT_EQ(check.byname("co.nx2").syncs, 1);
  ASSERT_EQ(btSync(h), 1);
  EXPECT_TRUE(check.byname("co.nx1").cleardirty);
  // The close leaves every file consistent on the device.
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  h = 0;
  check.expectclean("after the close");
  EXPECT_TRUE(check.faults.empty()) << check.faults.front();
}

// An update writes only the bytes of the record that change; one that
// changes nothing writes nothing to the record file.
TEST_F(Durability, AnUpdateWritesOnlyTheChangedBytesOfTheRecord) {
  ASSERT_EQ(btAdd(h, firm(1, "Steel").data()), 1);
  ASSERT_EQ(btAdd(h, firm(2, "Steel").data()), 1);
  sync("after the adds");
  ASSERT_EQ(btGoto(h, 3), 1);
  check.writes.clear();
  ASSERT_EQ(btUpdate(h, firm(2, "Paper").data()), 1);
  std::vector<OrderCheck::Write> dt;
  for (const auto& w : check.writes)
    if (w.name == "co.dt" && w.offset != 0) dt.push_back(w);
  ASSERT_EQ(dt.size(), 1u);
  const uint64_t start = uint64_t(kHeaderSize) + 2 * uint64_t(kRecLen);  // record 3
  EXPECT_GE(dt[0].offset, start + kProdOff);
  EXPECT_LE(dt[0].offset + dt[0].n, start + kProdOff + kProdLen);
  check.writes.clear();
  ASSERT_EQ(btUpdate(h, firm(2, "Paper").data()), 1);
  for (const auto& w : check.writes) EXPECT_NE(w.name, "co.dt") << "nothing changed";
  sync("after the updates");
  ASSERT_EQ(btClose(h), 1);
  h = btOpen("co");
  ASSERT_GT(h, 0);
  std::vector<uint8_t> got(kRecLen);
  ASSERT_EQ(btGoto(h, 3), 1);
  ASSERT_EQ(btCurrent(h, got.data()), 3);
  EXPECT_EQ(got, firm(2, "Paper"));
  EXPECT_EQ(btCheck(h), "");
}

// A flush of the headers that fails leaves headers clearing the flag in the
// files, on the device or not: the blocks written after it must be guarded
// by a flag set and flushed again, or a crash would leave a file that reads
// as consistent and is not; and the headers stay due for the next settle.
TEST_F(Durability, AFailedFlushOfTheHeadersIsFollowedByANewFlag) {
  ASSERT_EQ(btAdd(h, firm(1, "Steel").data()), 1);
  sync("after the first add");
  ASSERT_EQ(btAdd(h, firm(2, "Paper").data()), 1);
  ASSERT_EQ(btSync(h), 1);
  check.failsyncmany = 1;
  EXPECT_EQ(btSettle(), 0);
  EXPECT_EQ(check.failsyncmany, 0) << "the headers were flushed in a call of their own";
  EXPECT_TRUE(check.byname("co.nx0").cleardirty);
  EXPECT_TRUE(check.faults.empty());
  ASSERT_EQ(btAdd(h, firm(3, "Glass").data()), 1);
  EXPECT_TRUE(check.faults.empty()) << check.faults.front();
  sync("after the add that followed the failed flush");
  EXPECT_EQ(btCheck(h), "");
  // A settle that failed is tried again by the next one.
  ASSERT_EQ(btGoto(h, 2), 1);
  ASSERT_EQ(btUpdate(h, firm(1, "Paper").data()), 1);
  ASSERT_EQ(btSync(h), 1);
  check.failsyncmany = 1;
  EXPECT_EQ(btSettle(), 0);
  ASSERT_EQ(btSettle(), 1);
  check.expectclean("after a second settle");
}

TEST_F(Durability, OnlyFilesWithChangesAreFlushed) {
  for (int i = 0; i < 40; i++) ASSERT_EQ(btAdd(h, firm(i, "Steel").data()), 1);
  sync("after the adds");

  struct Case {
    const char* what;
    int (*op)(int h);
    std::vector<std::string> touched;  // files that get flushes
  };
  const Case cases[] = {
      {"a sync with nothing to do", [](int) { return 1; }, {}},
      {"a move only", [](int h) { return btGoto(h, 9) == 1 && btNext(h, nullptr) == 1 ? 1 : 0; }, {}},
      {"an update of the product", [](int h) {
         if (btGoto(h, 12) != 1) return 0;
         return btUpdate(h, firm(10, "Paper").data());
       }, {"co.dt", "co.nx1"}},
      {"an update with the same keys", [](int h) {
         if (btGoto(h, 12) != 1) return 0;
         std::vector<uint8_t> r = firm(10, "Paper");
         r[1000] = 'x';
         return btUpdate(h, r.data());
       }, {"co.dt"}},
      {"a delete", [](int h) {
         if (btGoto(h, 20) != 1) return 0;
         return btDelete(h);
       }, {"co.dt", "co.nx0", "co.nx1", "co.nx2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check.resetcounts();
    ASSERT_EQ(c.op(h), 1);
    sync(c.what);
    for (const char* file : {"co.dt", "co.nx0", "co.nx1", "co.nx2"}) {
      bool touched = std::find(c.touched.begin(), c.touched.end(), file) != c.touched.end();
      FileState& f = check.byname(file);
      if (touched) {
        // Flag set, blocks flushed, flag cleared: each durable in turn.
        EXPECT_EQ(f.headerwrites, 2) << file;
        EXPECT_EQ(f.syncs, 3) << file;
      } else {
        EXPECT_EQ(f.headerwrites, 0) << file;
        EXPECT_EQ(f.syncs, 0) << file;
      }
    }
  }
}

// Flushing several files: one bad handle among them is reported with its
// reason, whichever position it has.
TEST_F(Durability, SyncingSeveralFilesAtOnceReportsAFailure) {
  PosixFileSys posix(true);
  int fds[4];
  for (int i = 0; i < 4; i++) {
    std::string p = "s" + std::to_string(i);
    fds[i] = posix.open(p.c_str(), true);
    ASSERT_GE(fds[i], 0);
    ASSERT_EQ(posix.writeat(fds[i], 0, p.data(), p.size()), long(p.size()));
  }
  EXPECT_EQ(posix.syncmany(fds, 0), 0);
  EXPECT_EQ(posix.syncmany(fds, 1), 0);
  EXPECT_EQ(posix.syncmany(fds, 4), 0);
  ASSERT_EQ(posix.close(fds[2]), 0);
  for (int bad : {0, 2, 3}) {
    SCOPED_TRACE("bad handle at " + std::to_string(bad));
    int some[4] = {fds[0], fds[1], fds[3], fds[3]};
    some[bad] = fds[2];
    errnum = 0;
    EXPECT_EQ(posix.syncmany(some, 4), -1);
    EXPECT_EQ(errnum, EBADF);
  }
  // Without flushes to the device nothing is asked of the system.
  PosixFileSys quick(false);
  int closed[2] = {fds[2], fds[2]};
  EXPECT_EQ(quick.syncmany(closed, 2), 0);
  for (int i : {0, 1, 3}) posix.close(fds[i]);
}

}  // namespace
