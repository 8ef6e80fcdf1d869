// Block files and the node cache: the file table limit, the
// update-in-progress flag across a crash, cache eviction, damaged headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "storage/blockfile.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "common/faultfs.h"
#include "platform/fileio.h"
#include "storage/format.h"
#include "storage/pagecache.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

using BlockFiles = StorageTest;

TEST_F(BlockFiles, TenFilesAtMostAndFreedEntryReused) {
  int files[kMaxFiles];
  // The loop runs one past the limit and makes f0 to f10. Creating a file keeps no table entry,
  // since the first open below still gets entry 0.
  for (int i = 0; i <= kMaxFiles; i++) {
    std::string p = "f" + std::to_string(i) + ".nx0";
    ASSERT_EQ(bfCreate(p.c_str(), 4, kKindIndex, 0), 0);
  }
  for (int i = 0; i < kMaxFiles; i++) {
    files[i] = bfOpen(("f" + std::to_string(i) + ".nx0").c_str());
    ASSERT_EQ(files[i], i);
  }
  EXPECT_EQ(bfOpen("f10.nx0"), -1);
  ASSERT_EQ(bfClose(files[4]), 0);
  // The freed entry is handed out again, so a file number kept after bfClose may come to mean
  // another file.
  EXPECT_EQ(bfOpen("f10.nx0"), 4);
}

TEST_F(BlockFiles, UnsyncedFileRefusedSyncedAccepted) {
  ASSERT_EQ(bfCreate("r.dt", 8, kKindRecord, 0), 0);
  ASSERT_EQ(bfCreate("s.dt", 8, kKindRecord, 0), 0);
  int r = bfOpen("r.dt"), s = bfOpen("s.dt");
  ASSERT_GE(r, 0);
  ASSERT_GE(s, 0);
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(bfAlloc(r), 1);
  ASSERT_EQ(bfWrite(r, 1, data), 8);
  ASSERT_EQ(bfAlloc(s), 1);
  ASSERT_EQ(bfWrite(s, 1, data), 8);
  ASSERT_EQ(bfSync(s), 0);
  bfAbandonAll();  // the process ends here
  EXPECT_EQ(le(filebytes("r.dt"), 89, 2), 1u);
  EXPECT_EQ(bfOpen("r.dt"), -1);
  int again = bfOpen("s.dt");
  ASSERT_GE(again, 0);
  EXPECT_EQ(bfCount(again), 1u);
  // Syncing a record file leaves the cache alone.
  ASSERT_EQ(bfCreate("i.nx0", 4, kKindIndex, 0), 0);
  int ix = bfOpen("i.nx0");
  ASSERT_EQ(bfAlloc(ix), 1);
  ASSERT_NE(pagePut(ix, 1), nullptr);
  ASSERT_EQ(bfSync(again), 0);
  EXPECT_EQ(pageInfo(0).node, 1u);
  EXPECT_TRUE(pageInfo(0).dirty);
  // The same at the database level: a change never synced keeps it shut.
  KeyDef defs[] = {{0, 5}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 16, defs, 0), 1);
  int h = btOpen("db");
  std::vector<uint8_t> rec(16, 0);
  rec[0] = 'a';
  ASSERT_EQ(btAdd(h, rec.data()), 1);
  btAbandonAll();
  EXPECT_EQ(btOpen("db"), 0);
}

// Five pages fill the cache. Stamps count uses, and the page with the lowest stamp gives way when
// a sixth is needed.
TEST_F(BlockFiles, SixthPageEvictsOldestStampWritingItFirst) {
  ASSERT_EQ(bfCreate("i.nx0", 4, kKindIndex, 0), 0);
  int f = bfOpen("i.nx0");
  // Allocating only hands out numbers 1 to 6; the file stays at header size until a block is
  // written.
  for (int n = 1; n <= 6; n++) ASSERT_EQ(bfAlloc(f), n);
  for (uint32_t n = 1; n <= 5; n++) {
    uint8_t* p = pagePut(f, n);
    ASSERT_NE(p, nullptr);
    p[0] = uint8_t(n);
    EXPECT_EQ(pageInfo(int(n - 1)).stamp, n);
  }
  // Slot 0 goes from stamp 1 to 6, so the stamps are now 6, 2, 3, 4, 5 and slot 1, holding node 2,
  // is the lowest.
  ASSERT_NE(pageGet(f, 1), nullptr);  // node 1 is used again: node 2 is oldest
  EXPECT_EQ(pageInfo(0).stamp, 6);
  EXPECT_EQ(filebytes("i.nx0").size(), size_t(kHeaderSize)) << "nothing written yet";
  ASSERT_NE(pagePut(f, 6), nullptr);
  EXPECT_EQ(pageInfo(1).node, 6u) << "node 2's page was taken";
  std::vector<uint8_t> file = filebytes("i.nx0");
  int bs = nodeblocksize(4);
  // Node 2 starts one block after the header and ends two blocks after it, so the file must reach
  // at least that far once it is written.
  ASSERT_GE(file.size(), size_t(kHeaderSize + 2 * bs));
  EXPECT_EQ(file[size_t(kHeaderSize + bs)], 2) << "dirty victim written back";
  EXPECT_EQ(le(file, 89, 2), 1u) << "flag set before the first block";
  // Freeing then allocating gives the block back.
  ASSERT_EQ(bfFree(f, 5), 0);
  // The freed number 5 is used again before the file would grow to a seventh block.
  EXPECT_EQ(bfAlloc(f), 5);
  ASSERT_EQ(bfSync(f), 0);
  EXPECT_EQ(pageInfo(0).node, 0u) << "an index sync empties the cache";
}

TEST_F(BlockFiles, DamagedHeadersAreRefused) {
  // Two keys side by side: bytes 0 to 9 and bytes 10 to 15 of a 40-byte record.
  KeyDef defs[] = {{0, 10}, {10, 6}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 40, defs, 0), 1);
  int h = btOpen("db");
  ASSERT_GT(h, 0);
  std::vector<uint8_t> rec(40, 'x');
  ASSERT_EQ(btAdd(h, rec.data()), 1);
  ASSERT_EQ(btClose(h), 1);
  // The good copy is taken after the close, when the update flag is clear, so each refusal comes
  // from the patched bytes alone.
  copydb("db", "good", 2);

  // Numbers are patched in low byte first, so 200 becomes C8 00.
  auto p16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
  auto p32 = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  struct Case {
    const char* what;
    const char* file;
    long offset;
    std::vector<uint8_t> bytes;
  };
  // The description holds the index count at +0, then an offset and a length for each key: +2 and
  // +4 for the first, +6 and +8 for the second. Offset 35 with length 10 would end at 45, outside
  // the 40-byte record; length 5 at +8 disagrees with the 6 in the second index file.
  const long desc = kHeaderSize;  // record 1
  std::vector<Case> cases = {
      {"update flag set", "db.nx0", 89, p16(1)},
      {"unknown kind", "db.nx0", 67, p16(3)},
      {"key length above 20", "db.nx0", 69, p16(21)},
      {"key length 0", "db.nx1", 69, p16(0)},
      {"block size not the key's", "db.nx0", 75, p16(200)},
      {"record length not the block size", "db.dt", 69, p16(41)},
      {"record file of kind index", "db.dt", 67, p16(1)},
      {"blocks in use beyond the file", "db.dt", 85, p32(9)},
      {"root beyond the file", "db.nx0", 77, p32(5)},
      {"free head beyond the file", "db.dt", 71, p32(7)},
      {"keys but no root", "db.nx1", 77, p32(0)},
      {"six indexes", "db.dt", desc, p16(6)},
      {"no index", "db.dt", desc, p16(0)},
      {"key outside the record", "db.dt", desc + 2, p16(35)},
      {"key length above 20 in the description", "db.dt", desc + 4, p16(21)},
      {"index key length not the description's", "db.dt", desc + 8, p16(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copydb("good", "db", 2);
    patchfile(c.file, c.offset, c.bytes);
    EXPECT_EQ(btOpen("db"), 0);
    // Nothing stays open behind a refused database.
    copydb("good", "db", 2);
    // The handle must be 1 in every round: an entry left behind by the refused open would push it
    // higher.
    int ok = btOpen("db");
    EXPECT_EQ(ok, 1);
    btClose(ok);
  }
}

// Index blocks are kept in memory as the file holds them: after a failed
// write a read gives what the file really holds, not what was meant.
TEST_F(BlockFiles, KeptIndexBlocksFollowTheFileThroughFailedWrites) {
  PosixFileSys posix(false);
  FaultFileSys faulty(posix);
  setfilesys(&faulty);
  ASSERT_EQ(bfCreate("c.nx0", 4, kKindIndex, 0), 0);
  int f = bfOpen("c.nx0");
  ASSERT_GE(f, 0);
  int bs = bfBlockSize(f);
  auto block = [bs](uint8_t v) { return std::vector<uint8_t>(size_t(bs), v); };
  // Reads the block straight from the file, past anything kept in memory. Block 2 starts at the
  // header size plus one block; a block not wholly in the file gives an empty result.
  auto ondisk = [bs](uint32_t n) {
    std::vector<uint8_t> all = filebytes("c.nx0");
    size_t at = size_t(kHeaderSize) + size_t(n - 1) * size_t(bs);
    if (all.size() < at + size_t(bs)) return std::vector<uint8_t>();
    return std::vector<uint8_t>(all.begin() + long(at), all.begin() + long(at) + bs);
  };
  auto readback = [f, bs](uint32_t n) {
    // The 0xEE filling matches no pattern written in this test, so bytes the read failed to fill
    // would show.
    std::vector<uint8_t> b(size_t(bs), 0xEE);
    EXPECT_EQ(bfRead(f, n, b.data()), bs);
    return b;
  };
  ASSERT_EQ(bfAlloc(f), 1);
  ASSERT_EQ(bfAlloc(f), 2);
  ASSERT_EQ(bfWrite(f, 1, block(0x11).data()), bs);
  ASSERT_EQ(bfWrite(f, 2, block(0x22).data()), bs);
  EXPECT_EQ(readback(1), block(0x11));

  struct Case {
    const char* what;
    Fault fault;
    uint32_t n;
  };
  for (const Case& c : {Case{"half the block written", Fault::ShortWrite, 1},
                        Case{"nothing written, disk full", Fault::DiskFull, 2}}) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> before = ondisk(c.n);
    // The fault is armed just before the one write it should hit and disarmed before the checks,
    // so the later reads and writes run normally.
    faulty.arm(c.fault, 1);
    EXPECT_EQ(bfWrite(f, c.n, block(0x77).data()), 0);
    EXPECT_TRUE(faulty.fired());
    faulty.disarm();
    std::vector<uint8_t> now = ondisk(c.n);
    ASSERT_EQ(now.size(), size_t(bs));
    // The main check: a read after the failure must equal the bytes on disk, whether that is the
    // old block or a partly written one. Keeping the intended 0x77 block in memory would fail
    // here.
    EXPECT_EQ(readback(c.n), now);
    EXPECT_NE(now, block(0x77));
    // Only the full disk leaves the block as it was; the half write may have changed part of it.
    if (c.fault == Fault::DiskFull) {
      EXPECT_EQ(now, before);
    }
  }
  // A successful write is what a read gives back.
  ASSERT_EQ(bfWrite(f, 1, block(0x33).data()), bs);
  EXPECT_EQ(readback(1), block(0x33));
  EXPECT_EQ(ondisk(1), block(0x33));
  bfDrop(f);
}

}  // namespace

namespace {

// Index file `path` of key length 4 whose nodes 1..n each hold their own
// number in the first byte.
void makenodes(const char* path, int n) {
  ASSERT_EQ(bfCreate(path, 4, kKindIndex, 0), 0);
  int f = bfOpen(path);
  ASSERT_GE(f, 0);
  for (int i = 1; i <= n; i++) {
    ASSERT_EQ(bfAlloc(f), i);
    uint8_t* p = pagePut(f, uint32_t(i));
    ASSERT_NE(p, nullptr);
    p[0] = uint8_t(i);
  }
  ASSERT_EQ(bfClose(f), 0);
}

TEST_F(BlockFiles, AClosedFileLeavesNoPageForTheNextInItsEntry) {
  ASSERT_NO_FATAL_FAILURE(makenodes("a.nx0", 2));
  ASSERT_NO_FATAL_FAILURE(makenodes("b.nx0", 2));
  // b's node 1 holds 7, a's holds 1.
  int b = bfOpen("b.nx0");
  ASSERT_GE(b, 0);
  pagePut(b, 1)[0] = 7;
  ASSERT_EQ(bfClose(b), 0);
  for (bool readonly : {true, false}) {
    SCOPED_TRACE(readonly ? "read only" : "for writing");
    int a = readonly ? bfOpenRead("a.nx0") : bfOpen("a.nx0");
    ASSERT_GE(a, 0);
    const uint8_t* p = pageGet(a, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 1);
    ASSERT_EQ(bfClose(a), 0);
    EXPECT_EQ(pageInfo(0).node, 0u) << "the closed file's page is still cached";
    b = bfOpenRead("b.nx0");
    ASSERT_EQ(b, a) << "the freed entry is taken again";
    p = pageGet(b, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 7) << "served the page of the file closed before";
    ASSERT_EQ(bfClose(b), 0);
  }
}

// The use counter is 16 bits: some 70,000 gets renumber the stamps at
// least once.  Before and after, each miss must take the page used least
// recently, as a plain list in order of use says (an empty page first),
// and the cache must keep its invariants at every step: with pages left
// empty when the stamps are renumbered, and with every page in use.
TEST_F(BlockFiles, LeastRecentlyUsedSurvivesTheStampWrap) {
  constexpr int kNodes = 8;
  ASSERT_NO_FATAL_FAILURE(makenodes("i.nx0", kNodes));
  for (int used : {3, kNodes}) {
    SCOPED_TRACE(std::to_string(used) + " nodes in use");
    int f = bfOpen("i.nx0");
    ASSERT_GE(f, 0);
    std::vector<uint32_t> recent;  // the cached nodes, least recently used first
    uint32_t state = 12345;
    bool wrapped = false;
    uint16_t last = 0;
    for (int step = 0; step < 70000; step++) {
      state = state * 1103515245u + 12345u;
      // Mostly the same few nodes, now and then another: hits and misses.
      const uint32_t n = 1 + ((state >> 16) % 16 < 13 ? (state >> 20) % 3 : (state >> 20) % uint32_t(used));
      const uint8_t* p = pageGet(f, n);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(p[0], n) << "step " << step;
      auto it = std::find(recent.begin(), recent.end(), n);
      if (it != recent.end()) {
        recent.erase(it);
      } else if (recent.size() == size_t(kCachePages)) {
        recent.erase(recent.begin());
      }
      recent.push_back(n);

      ASSERT_STREQ(pageCheck(), nullptr) << "step " << step;
      std::vector<std::pair<uint16_t, uint32_t>> pages;  // (stamp, node) of each page in use
      uint16_t newest = 0;
      for (int i = 0; i < kCachePages; i++) {
        const PageInfo info = pageInfo(i);
        if (info.node == 0) continue;
        pages.emplace_back(info.stamp, info.node);
        newest = std::max(newest, info.stamp);
      }
      if (newest < last) wrapped = true;
      last = newest;
      std::sort(pages.begin(), pages.end());
      std::vector<uint32_t> order;
      for (const auto& pg : pages) order.push_back(pg.second);
      ASSERT_EQ(order, recent) << "step " << step;
    }
    EXPECT_TRUE(wrapped) << "the stamps were never renumbered";
    ASSERT_EQ(bfClose(f), 0);
  }
}

}  // namespace
