// A full disk.  The layer below behaves as a real full file system does:
// from a chosen write on, the disk has a given number of bytes left, and a
// write that makes a file longer stores what fits and fails (ENOSPC);
// overwriting bytes that exist still works, and a cut gives room back.
// Each case is run with the disk filling at every write call of the
// operation; then, the disk still full, the database is closed in order,
// opened again and checked clean, holding exactly what was reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "common/faultfs.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

class NoRoomFileSys : public ForwardFileSys {
 public:
  explicit NoRoomFileSys(FileSys& base) : ForwardFileSys(base) {}

  // From the n-th write from now on, only `room` more bytes fit on the disk.
  void arm(long n, uint64_t room) {
    target_ = n;
    count_ = 0;
    room_ = room;
    fired_ = false;
  }
  void disarm() { target_ = 0; }
  // True once a write found too little room.
  bool fired() const { return fired_; }

  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override {
    if (target_ == 0 || ++count_ < target_) return base_.writeat(fd, offset, buf, n);
    count_ = target_;
    int64_t size = base_.size(fd);
    if (size < 0) return -1;
    uint64_t end = offset + n;
    if (end <= uint64_t(size)) return base_.writeat(fd, offset, buf, n);
    uint64_t grow = end - uint64_t(size);
    if (grow <= room_) {
      room_ -= grow;
      return base_.writeat(fd, offset, buf, n);
    }
    fired_ = true;
    uint64_t limit = uint64_t(size) + room_;
    size_t fits = limit > offset ? size_t(limit - offset) : 0;
    long r = fits > 0 ? base_.writeat(fd, offset, buf, fits) : 0;
    if (r > 0 && offset + uint64_t(r) > uint64_t(size)) room_ -= offset + uint64_t(r) - uint64_t(size);
    errnum = ENOSPC;
    return r > 0 ? r : -1;
  }

  int truncate(int fd, uint64_t length) override {
    int64_t size = base_.size(fd);
    int r = base_.truncate(fd, length);
    if (r == 0 && target_ != 0 && size > int64_t(length)) room_ += uint64_t(size) - length;
    return r;
  }

 private:
  long target_ = 0;
  long count_ = 0;
  uint64_t room_ = 0;
  bool fired_ = false;
};

class DiskFull : public StorageTest {
 protected:
  PosixFileSys base{false};
  NoRoomFileSys disk{base};
  int records = 0;

  void SetUp() override {
    StorageTest::SetUp();
    setfilesys(&disk);
    makecompanydb("co");
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 120; i++) {
      char name[24];
      std::snprintf(name, sizeof name, "Firm %03d", (i * 37) % 120);
      ASSERT_EQ(btAdd(h, company(name, i % 3 ? "Steel" : "Paper", i % 2 ? "3312" : "2621").data()), 1);
    }
    // Two free records, so an add may take one of the chain.
    ASSERT_EQ(btGoto(h, 50), 1);
    ASSERT_EQ(btDelete(h), 1);
    records = btCount(h);
    ASSERT_EQ(btClose(h), 1);
    copydb("co", "synced", 3);
  }

  static uint32_t blocksinuse(int h, int i) {
    Database* db = btEntry(h);
    return bfEntry(i < 0 ? db->recfile : db->ixfile[i])->inuse;
  }

  // Checks the files of co once the disk is full: each holds whole blocks
  // only, they open, check clean and hold `want` records.
  void expectsound(int want) {
    for (const char* name : {"co.dt", "co.nx0", "co.nx1", "co.nx2"}) {
      std::vector<uint8_t> b = filebytes(name);
      ASSERT_GE(b.size(), 157u) << name;
      uint32_t blocksize = le(b, 75, 2);
      ASSERT_GT(blocksize, 0u);
      EXPECT_EQ((b.size() - 157) % blocksize, 0u) << name << " ends with a piece of a block";
    }
    int h = btOpen("co");
    ASSERT_GT(h, 0) << "the database does not open after the full disk";
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(btCount(h), want);
    btAbandonAll();
  }

  // Runs op with the disk filling at write call n = 1, 2, ... (room bytes
  // left) until it no longer fills.  prepare runs first on a fresh copy of
  // the synced files; op returns how many records it added by the
  // operations that reported success.
  void run(uint64_t room, const std::function<int(int)>& prepare,
           const std::function<int(int)>& op) {
    for (long n = 1;; n++) {
      SCOPED_TRACE("room " + std::to_string(room) + ", full at write " + std::to_string(n));
      btAbandonAll();
      disk.disarm();
      copydb("synced", "co", 3);
      int h = btOpen("co");
      ASSERT_GT(h, 0);
      ASSERT_EQ(prepare(h), 1);
      disk.arm(n, room);
      int want = records + op(h);
      bool fired = disk.fired();
      EXPECT_EQ(btCount(h), want) << "the count after the operation";
      EXPECT_EQ(btCheck(h), "") << "the open database after the operation";
      // The disk stays full: the close needs no room.
      EXPECT_EQ(btClose(h), 1) << "the orderly close on the full disk";
      expectsound(want);
      if (HasFailure() || !fired) return;
      ASSERT_LT(n, 2000) << "the disk keeps filling";
    }
  }

  static int none(int) { return 1; }

  // A name whose add splits a node of the name index, found on a copy.
  std::string splittingname() {
    for (int i = 0; i < 200; i++) {
      char name[24];
      std::snprintf(name, sizeof name, "Firm %03d x", i);
      btAbandonAll();
      copydb("synced", "co", 3);
      int h = btOpen("co");
      uint32_t before = blocksinuse(h, 0);
      if (btAdd(h, company(name, "Steel", "3312").data()) == 1 && blocksinuse(h, 0) > before) {
        btAbandonAll();
        return name;
      }
    }
    btAbandonAll();
    return "";
  }
};

TEST_F(DiskFull, AddAtEveryWrite) {
  for (uint64_t room : {0, 150, 1200, 2200, 2600}) {
    // The first takes the freed record, the second makes the file longer.
    run(room, none, [](int h) {
      int a = btAdd(h, company("Firm 0505", "Steel", "3312").data()) == 1;
      return a + (btAdd(h, company("Firm 0506", "Paper", "2621").data()) == 1);
    });
    if (HasFailure()) return;
  }
}

TEST_F(DiskFull, AddThatSplitsAnIndex) {
  std::string name = splittingname();
  ASSERT_NE(name, "") << "no add splits the name index";
  for (uint64_t room : {0, 300, 2500, 2103 + 400}) {
    run(room, none, [&](int h) { return int(btAdd(h, company(name, "Paper", "2621").data()) == 1); });
    if (HasFailure()) return;
  }
}

TEST_F(DiskFull, UpdateThatGrowsTheIndexes) {
  // New keys in every index of a record: the name goes where it splits.
  std::string name = splittingname();
  ASSERT_NE(name, "");
  for (uint64_t room : {0, 200, 700}) {
    run(room, [](int h) { return btGoto(h, 60); },
        [&](int h) {
          std::vector<uint8_t> was(kRecLen), now(kRecLen);
          btCurrent(h, was.data());
          int r = btUpdate(h, company(name, "Brand new product", "9999").data());
          // Either the record has its new keys or its old ones.
          btCurrent(h, now.data());
          EXPECT_EQ(field(now, kNameOff, kNameLen), r == 1 ? name : field(was, kNameOff, kNameLen));
          EXPECT_EQ(btLocate(h, 0, field(now, kNameOff, kNameLen).c_str(), 60), 60);
          return 0;
        });
    if (HasFailure()) return;
  }
}

TEST_F(DiskFull, AddsUntilTheDiskIsFull) {
  // Adds one after another until the disk refuses them, for a range of
  // room left: the refusal comes at every stage of an add.
  for (uint64_t room = 0; room < 9000; room += 337) {
    SCOPED_TRACE("room " + std::to_string(room));
    btAbandonAll();
    disk.disarm();
    copydb("synced", "co", 3);
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    disk.arm(1, room);
    int added = 0, refused = 0;
    for (int i = 0; i < 40 && refused < 3; i++) {
      char name[24];
      std::snprintf(name, sizeof name, "Added %02d", i);
      if (btAdd(h, company(name, i % 2 ? "Wood" : "Steel", "1234").data()) == 1)
        added++;
      else
        refused++;
      ASSERT_EQ(btCount(h), records + added);
    }
    EXPECT_GT(refused, 0) << "the disk never filled";
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(btClose(h), 1);
    expectsound(records + added);
    if (HasFailure()) return;
  }
}

TEST_F(DiskFull, SyncNeedsNoRoom) {
  btAbandonAll();
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  for (int i = 0; i < 12; i++) {
    char name[24];
    std::snprintf(name, sizeof name, "New %02d", i);
    ASSERT_EQ(btAdd(h, company(name, "Steel", "3312").data()), 1);
  }
  disk.arm(1, 0);
  EXPECT_EQ(btSync(h), 1) << "every block was reserved before: the sync only overwrites";
  EXPECT_EQ(btClose(h), 1);
  expectsound(records + 12);
}

// A failing write at every call of a sync, the disk given room again
// before the orderly close: the close writes what the sync could not.
TEST_F(DiskFull, FailedSyncThenClose) {
  PosixFileSys plain{false};
  FaultFileSys faulty{plain};
  setfilesys(&faulty);
  for (Fault f : {Fault::DiskFull, Fault::ShortWrite, Fault::SyncError}) {
    for (long n = 1;; n++) {
      SCOPED_TRACE("fault " + std::to_string(int(f)) + " at call " + std::to_string(n));
      btAbandonAll();
      faulty.disarm();
      copydb("synced", "co", 3);
      int h = btOpen("co");
      ASSERT_GT(h, 0);
      for (int i = 0; i < 12; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "New %02d", i);
        ASSERT_EQ(btAdd(h, company(name, "Steel", "3312").data()), 1);
      }
      faulty.arm(f, n);
      btSync(h);
      bool fired = faulty.fired();
      faulty.disarm();
      EXPECT_EQ(btClose(h), 1);
      expectsound(records + 12);
      if (HasFailure() || !fired) break;
      ASSERT_LT(n, 2000);
    }
  }
}

// A block taken from the free chain whose write fails (every write
// failing) goes back on the chain: the database closes and checks clean
// once the writes work again.
TEST_F(DiskFull, FailedWriteOfAReusedBlock) {
  PosixFileSys plain{false};
  FaultFileSys faulty{plain};
  setfilesys(&faulty);
  for (Fault f : {Fault::DiskFull, Fault::ShortWrite}) {
    btAbandonAll();
    faulty.disarm();
    copydb("synced", "co", 3);
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    // The add's first writes are the flags of its four files; the fifth is
    // the record, into the freed block.
    faulty.arm(f, 5);
    EXPECT_EQ(btAdd(h, company("Firm 0505", "Steel", "3312").data()), 0);
    ASSERT_TRUE(faulty.fired());
    faulty.disarm();
    EXPECT_EQ(btCount(h), records);
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(btClose(h), 1);
    expectsound(records);
    ASSERT_GT(h = btOpen("co"), 0);
    EXPECT_EQ(btAdd(h, company("Firm 0505", "Steel", "3312").data()), 1) << "the freed block is used";
    EXPECT_EQ(btCount(h), records + 1);
    EXPECT_EQ(btClose(h), 1);
    expectsound(records + 1);
  }
}

// The same through a real file size limit, in a child process that
// ignores SIGXFSZ as the program does: the limit stops the record file
// in the middle of a record.
TEST_F(DiskFull, FileSizeLimitInAChild) {
  setfilesys(nullptr);
  int64_t dtsize = int64_t(std::filesystem::file_size("co.dt"));
  for (int64_t extra : {0L, 186L, 2103L * 3 + 186}) {
    SCOPED_TRACE("limit " + std::to_string(extra) + " bytes past the record file");
    btAbandonAll();
    copydb("synced", "co", 3);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim;
      lim.rlim_cur = lim.rlim_max = rlim_t(dtsize + extra);
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
      int h = btOpen("co");
      if (h <= 0) _exit(11);
      int added = 0, refused = 0;
      for (int i = 0; i < 60 && refused < 3; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "Child %02d", i);
        if (btAdd(h, company(name, "Steel", "3312").data()) == 1)
          added++;
        else
          refused++;
        if (btCount(h) != records + added) _exit(12);
      }
      if (refused == 0) _exit(13);
      if (btCheck(h) != "") _exit(14);
      if (btClose(h) != 1) _exit(15);
      if (write(pipefd[1], &added, sizeof added) != sizeof added) _exit(16);
      _exit(0);
    }
    close(pipefd[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    int added = -1;
    ssize_t got = read(pipefd[0], &added, sizeof added);
    close(pipefd[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got, ssize_t(sizeof added));
    // The freed record first, then as many as fit past the end.
    EXPECT_EQ(added, 1 + int(extra / 2103)) << "every record that fit was added";
    expectsound(records + added);
    if (HasFailure()) return;
  }
}

}  // namespace
