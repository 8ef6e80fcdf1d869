// The order of writes and flushes that durability rests on, seen through a
// file layer that records every call: a block is written only after the
// header with the update-in-progress flag is durable; a header clearing
// the flag is written only after the blocks are durable; when btSync
// returns every block is durable, and the header clearing the flag is
// durable once the next mark, btSettle or the close has flushed it; files
// with nothing to sync get no flush.  With the redo journal: every commit
// is durable in the journal before any of its bytes reaches a file, and
// the journal starts over only once the files are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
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

// True for the database's own files (not its journal).
bool dbfile(const std::string& name) { return name.size() < 3 || name.compare(name.size() - 3, 3, ".jn") != 0; }

// Passes every call to a real POSIX layer (flushing to the device, so the
// flushes of several files at once run for real) and checks the order of
// the database files' writes and flushes as the direct writes make them.
// Every write and flush is also kept, in order, for the journal's checks.
class OrderCheck : public ForwardFileSys {
 public:
  OrderCheck() : ForwardFileSys(posix_) {}
  std::map<int, FileState> files;
  std::vector<std::string> faults;
  // A write (with its bytes) or a flush of one file.
  struct Call {
    bool flush;
    std::string name;
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  std::vector<Call> calls;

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
    const uint8_t* b = static_cast<const uint8_t*>(buf);
    calls.push_back(Call{false, f.name, offset, std::vector<uint8_t>(b, b + n)});
    if (!dbfile(f.name)) return base_.writeat(fd, offset, buf, n);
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
    calls.push_back(Call{true, f.name, 0, {}});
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

// The journal's order, checked from the calls recorded, in order:
//   (a) a block written into a database file, or a header with changed
//       counts, carries bytes of a commit already flushed in the journal
//       (of its generation);
//   (b) a file gets such a write only while its header with the flag set
//       is durable (set after the open and after each checkpoint);
//   (c) the journal starts over (a write at its offset 0 after the first)
//       only when every file is flushed with its flag cleared.
// heads: each file's header as the open found it.  Returns the faults.
std::vector<std::string> journalorder(const std::vector<OrderCheck::Call>& calls,
                                      std::map<std::string, std::vector<uint8_t>> heads,
                                      int* resets) {
  struct Rec {
    int slot;
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  auto slotof = [](const std::string& name) {
    return name.size() > 3 && name.compare(name.size() - 3, 3, ".dt") == 0
               ? 0
               : 1 + std::atoi(name.c_str() + name.rfind(".nx") + 3);
  };
  auto noflag = [](std::vector<uint8_t> h) {
    h[89] = h[90] = 0;
    return h;
  };
  std::vector<std::string> faults;
  std::vector<Rec> written, durable;  // journal records: unflushed, flushed
  bool created = false;
  std::map<std::string, FileState> st;
  *resets = 0;
  for (const OrderCheck::Call& c : calls) {
    FileState& f = st[c.name];
    if (!dbfile(c.name)) {
      if (c.flush) {
        durable.insert(durable.end(), written.begin(), written.end());
        written.clear();
      } else if (c.offset == 0) {
        if (created) {
          ++*resets;
          for (auto& [name, g] : st)
            if (dbfile(name) && (g.flagwritten || g.flagdurable || g.blocksdirty || g.cleardirty))
              faults.push_back(name + ": the journal started over before the file was clean on the device");
          written.clear();
          durable.clear();
        }
        created = true;
      } else {
        for (size_t at = 0; at + 24 <= c.bytes.size();) {
          const uint8_t* h = &c.bytes[at];
          uint32_t len = get32le(h + 8);
          uint64_t off = uint64_t(get32le(h + 12)) | uint64_t(get32le(h + 16)) << 32;
          if (h[4] == 1) written.push_back(Rec{h[5], off, std::vector<uint8_t>(h + 24, h + 24 + len)});
          at += 24 + len;
        }
      }
      continue;
    }
    if (c.flush) {
      if (f.flagwritten) f.flagdurable = true;
      f.flagwritten = f.blocksdirty = f.cleardirty = false;
      continue;
    }
    const bool header = c.offset == 0 && c.bytes.size() == size_t(kHeaderSize);
    bool change = true;
    if (header) {
      std::vector<uint8_t>& was = heads[c.name];
      change = was.size() != c.bytes.size() || noflag(was) != noflag(c.bytes);
      was = c.bytes;
      if (get16le(c.bytes.data() + 89) == 0) {
        if (f.blocksdirty) faults.push_back(c.name + ": flag cleared before its blocks were flushed");
        f.cleardirty = true;
        f.flagdurable = f.flagwritten = false;
      } else {
        f.flagwritten = true;
      }
    }
    if (!change) continue;
    const int slot = slotof(c.name);
    bool journaled = false;
    for (const Rec& r : durable)
      if (header && r.slot == slot && r.offset == c.offset && r.bytes.size() == c.bytes.size() &&
          noflag(r.bytes) == noflag(c.bytes))
        journaled = true;
    // A write of blocks may carry several neighbouring records at once:
    // it must be exactly their bytes, one after another.
    for (uint64_t at = c.offset; !header && !journaled;) {
      const Rec* next = nullptr;
      for (const Rec& r : durable)
        if (r.slot == slot && r.offset == at && at - c.offset + r.bytes.size() <= c.bytes.size() &&
            std::equal(r.bytes.begin(), r.bytes.end(), c.bytes.begin() + long(at - c.offset)))
          next = &r;
      if (next == nullptr) break;
      at += next->bytes.size();
      journaled = at == c.offset + c.bytes.size();
    }
    if (!journaled)
      faults.push_back(c.name + ": bytes at " + std::to_string(c.offset) +
                       " written before a journal flush committed them");
    if (!f.flagdurable) faults.push_back(c.name + ": written before its flag was durable");
    if (!header) f.blocksdirty = true;
  }
  return faults;
}

// The checks above find each fault in a made-up run: a block written with
// no commit flushed, one written before the flag, and a journal started
// over while a file is still marked.
TEST(JournalOrder, FindsEachFaultInAMadeUpRun) {
  using C = OrderCheck::Call;
  std::vector<uint8_t> head(kHeaderSize, 0), marked = head, block(8, 7);
  marked[89] = 1;
  // One journal record: write of block bytes to slot 0 at offset 400.
  std::vector<uint8_t> rec(24, 0);
  rec[4] = 1;
  rec[8] = 8;
  rec[13] = 400 >> 8;
  rec[12] = 400 & 0xFF;
  rec.insert(rec.end(), block.begin(), block.end());
  const C jnhead{false, "co.jn", 0, std::vector<uint8_t>(32, 0)}, jnflush{true, "co.jn", 0, {}};
  const C append{false, "co.jn", 32, rec}, mark{false, "co.dt", 0, marked};
  const C dtflush{true, "co.dt", 0, {}}, write{false, "co.dt", 400, block};
  const C clear{false, "co.dt", 0, head};
  struct Case {
    const char* what;
    std::vector<C> calls;
    size_t faults;
  };
  const Case cases[] = {
      {"in order", {jnhead, jnflush, append, jnflush, mark, dtflush, write, dtflush, clear, dtflush, jnhead}, 0},
      {"the commit not flushed", {jnhead, jnflush, append, mark, dtflush, write}, 1},
      {"no flag", {jnhead, jnflush, append, jnflush, write}, 1},
      {"the flag not flushed", {jnhead, jnflush, append, jnflush, mark, write}, 1},
      {"reset while marked", {jnhead, jnflush, append, jnflush, mark, dtflush, write, dtflush, jnhead}, 1},
      {"reset before the clear is flushed",
       {jnhead, jnflush, append, jnflush, mark, dtflush, write, dtflush, clear, jnhead}, 1},
      {"clear before the blocks are flushed", {jnhead, jnflush, append, jnflush, mark, dtflush, write, clear}, 1},
  };
  for (const Case& c : cases) {
    int resets = 0;
    std::vector<std::string> f = journalorder(c.calls, {{"co.dt", head}}, &resets);
    EXPECT_EQ(f.size(), c.faults) << c.what << (f.empty() ? "" : ": " + f.front());
  }
}

// Adds, updates and deletes with the journal, syncs, a checkpoint and the
// close: the order above holds throughout; between syncs nothing is
// written; a sync with changes appends to the journal and flushes it once,
// and flushes a file only for its mark: on the first sync after the open
// or a checkpoint that writes the file (an update that keeps the name
// leaves the name index to a later delete, which marks it then).  A sync
// with nothing to commit writes and flushes nothing.
TEST_F(Durability, WithTheJournalACommitIsDurableInTheJournalBeforeTheFiles) {
  ASSERT_EQ(btClose(h), 1);
  btUseJournal(true);
  const std::vector<std::string> names = {"co.dt", "co.nx0", "co.nx1", "co.nx2"};
  std::map<std::string, std::vector<uint8_t>> heads;
  for (const std::string& n : names) {
    std::vector<uint8_t> b = filebytes(n);
    ASSERT_GE(b.size(), size_t(kHeaderSize));
    heads[n].assign(b.begin(), b.begin() + kHeaderSize);
  }
  check.calls.clear();
  h = btOpen("co");
  ASSERT_GT(h, 0);
  ASSERT_TRUE(filesys().exists("co.jn"));

  struct Seen {
    size_t from, to;
    int epoch;  // checkpoints before it
    std::string when;
  };
  std::vector<Seen> syncs;
  int epoch = 0;
  size_t quiet = check.calls.size();  // calls seen when the last sync ended
  auto dosync = [&](const std::string& when) {
    for (size_t i = quiet; i < check.calls.size(); i++)
      ADD_FAILURE() << check.calls[i].name << (check.calls[i].flush ? " flushed" : " written")
                    << " between syncs, " << when;
    const size_t from = check.calls.size();
    ASSERT_EQ(btSync(h), 1) << when;
    syncs.push_back(Seen{from, check.calls.size(), epoch, when});
    quiet = check.calls.size();
  };
  auto settle = [&] {
    ASSERT_EQ(btSettle(), 1);
    epoch++;
    quiet = check.calls.size();
  };
  for (int i = 0; i < 120; i++) {
    ASSERT_EQ(btAdd(h, firm(i, i % 3 ? "Steel" : "Paper").data()), 1);
    if (i % 20 == 19) {
      ASSERT_NO_FATAL_FAILURE(dosync("after add " + std::to_string(i)));
    }
  }
  ASSERT_NO_FATAL_FAILURE(settle());
  for (int i = 0; i < 120; i += 4) {
    ASSERT_EQ(btGoto(h, i + 2), 1);
    ASSERT_EQ(btUpdate(h, firm(i, "Changed " + std::to_string(i % 5)).data()), 1);
    if (i % 40 == 36) {
      ASSERT_NO_FATAL_FAILURE(dosync("after update " + std::to_string(i)));
    }
  }
  for (int i = 1; i < 120; i += 3) {
    ASSERT_EQ(btGoto(h, i + 2), 1);
    ASSERT_EQ(btDelete(h), 1);
    if (i % 30 == 28) {
      ASSERT_NO_FATAL_FAILURE(dosync("after delete " + std::to_string(i)));
    }
  }
  ASSERT_NO_FATAL_FAILURE(dosync("with nothing to commit"));
  ASSERT_NO_FATAL_FAILURE(settle());
  for (int i = 200; i < 210; i++) ASSERT_EQ(btAdd(h, firm(i, "Glass").data()), 1);
  ASSERT_NO_FATAL_FAILURE(dosync("after the last adds"));
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  h = 0;
  EXPECT_FALSE(filesys().exists("co.jn"));

  int resets = 0;
  for (const std::string& fault : journalorder(check.calls, heads, &resets)) ADD_FAILURE() << fault;
  EXPECT_EQ(resets, 3) << "two checkpoints and the close";
  // Every file clean on the device after the close.
  check.expectclean("after the close");
  std::set<std::string> marked;  // files written since the last checkpoint
  int at = 0;
  for (const Seen& s : syncs) {
    SCOPED_TRACE(s.when);
    if (s.epoch != at) marked.clear();
    at = s.epoch;
    std::map<std::string, int> flushes, writes;
    for (size_t i = s.from; i < s.to; i++) (check.calls[i].flush ? flushes : writes)[check.calls[i].name]++;
    const bool empty = s.when == "with nothing to commit";
    EXPECT_EQ(flushes["co.jn"], empty ? 0 : 1);
    EXPECT_EQ(writes["co.jn"], empty ? 0 : 1) << "one append";
    for (const std::string& n : names) {
      const bool mark = writes[n] > 0 && marked.insert(n).second;
      EXPECT_EQ(flushes[n], mark ? 1 : 0) << n << (mark ? ": its mark" : "");
      if (empty) {
        EXPECT_EQ(writes[n], 0) << n;
      }
    }
  }
  EXPECT_EQ(btCheck(h = btOpen("co")), "");
}

// The flushes of a sync of 20 adds, 20 updates, 20 deletes, each, with the
// files written directly and with the journal (the first sync after a
// checkpoint, and one after it), printed for comparison.
TEST_F(Durability, FlushesOfASyncWithAndWithoutTheJournal) {
  ASSERT_EQ(btClose(h), 1);
  h = 0;
  std::string line = "flushes per sync (fdatasync calls, all files):";
  for (bool journal : {false, true}) {
    SCOPED_TRACE(journal ? "journal" : "direct");
    btUseJournal(journal);
    if (journal) makecompanydb("cj");
    h = btOpen(journal ? "cj" : "co");
    ASSERT_GT(h, 0);
    const int base = journal ? 1000 : 2000;
    for (int i = 0; i < 40; i++) ASSERT_EQ(btAdd(h, firm(base + i, "Steel").data()), 1);
    ASSERT_EQ(btSync(h), 1);
    ASSERT_EQ(btSettle(), 1);
    auto count = [&](const std::function<void(int)>& op, bool settle) {
      if (settle) {
        EXPECT_EQ(btSettle(), 1);
      }
      size_t from = check.calls.size();
      for (int i = 0; i < 20; i++) op(i);
      EXPECT_EQ(btSync(h), 1);
      int n = 0;
      for (size_t i = from; i < check.calls.size(); i++) n += check.calls[i].flush;
      return n;
    };
    auto add = [&](int i) { EXPECT_EQ(btAdd(h, firm(base + 100 + i, "Paper").data()), 1); };
    auto add2 = [&](int i) { EXPECT_EQ(btAdd(h, firm(base + 200 + i, "Paper").data()), 1); };
    auto update = [&](int i) {
      EXPECT_EQ(btGoto(h, 2 + i), 1);
      EXPECT_EQ(btUpdate(h, firm(base + i, "Glass").data()), 1);
    };
    auto update2 = [&](int i) {
      EXPECT_EQ(btGoto(h, 22 + i), 1);
      EXPECT_EQ(btUpdate(h, firm(base + 20 + i, "Glass").data()), 1);
    };
    auto del = [&](int i) {
      EXPECT_EQ(btGoto(h, 2 + 2 * i), 1);
      EXPECT_EQ(btDelete(h), 1);
    };
    auto del2 = [&](int i) {
      EXPECT_EQ(btGoto(h, 3 + 2 * i), 1);
      EXPECT_EQ(btDelete(h), 1);
    };
    char buf[200];
    int a1 = count(add, true), a2 = count(add2, false);
    int u1 = count(update, true), u2 = count(update2, false);
    int d1 = count(del, true), d2 = count(del2, false);
    std::snprintf(buf, sizeof buf, " %s: 20 adds %d then %d, 20 updates %d then %d, 20 deletes %d then %d;",
                  journal ? "journal" : "direct", a1, a2, u1, u2, d1, d2);
    line += buf;
    if (journal) {
      EXPECT_EQ(a2, 1);
      EXPECT_EQ(u2, 1);
      EXPECT_EQ(d2, 1);
    }
    EXPECT_EQ(btCheck(h), "");
    ASSERT_EQ(btClose(h), 1);
    h = 0;
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace

// The program's pattern: a sync every 20 changes, each followed by the key
// wait's settle (btSettleHeaders), which leaves the journal to its
// checkpoint at the size bound; the close checkpoints.  Over 2,000 adds a
// sync costs one flush on average, give or take the checkpoints, and the
// journal's order holds throughout.
TEST_F(Durability, TheProgramsSyncPatternIsAboutOneFlushPerSync) {
  ASSERT_EQ(btClose(h), 1);
  btUseJournal(true);
  makecompanydb("cp");
  std::map<std::string, std::vector<uint8_t>> heads;
  for (const char* n : {"cp.dt", "cp.nx0", "cp.nx1", "cp.nx2"}) {
    std::vector<uint8_t> b = filebytes(n);
    heads[n].assign(b.begin(), b.begin() + kHeaderSize);
  }
  check.calls.clear();
  h = btOpen("cp");
  ASSERT_GT(h, 0);
  const size_t from = check.calls.size();
  int syncs = 0;
  for (int i = 0; i < 2000; i++) {
    ASSERT_EQ(btAdd(h, company("Pattern firm " + std::to_string(100000 + i * 7919 % 2000),
                               i % 3 ? "Steel" : "Paper", std::to_string(2000 + i % 7))
                           .data()),
              1);
    if (i % 20 == 19) {
      ASSERT_EQ(btSync(h), 1);
      ASSERT_EQ(btSettleHeaders(), 1);
      syncs++;
    }
  }
  int flushes = 0;
  for (size_t i = from; i < check.calls.size(); i++) flushes += check.calls[i].flush;
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  h = 0;
  int resets = 0;
  for (const std::string& fault : journalorder(check.calls, heads, &resets)) ADD_FAILURE() << fault;
  EXPECT_GE(resets, 2) << "the size bound checkpoints, and the close";
  const double persync = double(flushes) / syncs;
  std::printf("program pattern: %d flushes for %d syncs of 20 adds, %.2f per sync; %d checkpoints\n",
              flushes, syncs, persync, resets);
  EXPECT_LE(persync, 1.3);
  check.expectclean("after the close");
}
