// The redo journal seen through the real files: a clean close leaves the
// files as the direct engine does, a run that ends without a close opens
// again as of its last sync, a journal that cannot be written into the
// files is kept and the open refused, a failed sync or checkpoint loses no
// commit (the fault runs over each change are in fault_test.cpp), and a
// damaged journal tail is cut at the last whole commit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/faultfs.h"
#include "common/faultrun.h"
#include "faultfix.h"
#include "platform/fileio.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;
namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"co.dt", "co.nx0", "co.nx1", "co.nx2"};

bool exists(const std::string& path) { return fs::exists(path); }

// Every regular file of a directory with its bytes.
std::map<std::string, std::vector<uint8_t>> dirfiles(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> m;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = filebytes(e.path().string());
  return m;
}

class Journal : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    btAbandonAll();
    btUseJournal(true);
  }
  // The process ends without a close; the next run turns the journal on
  // again as the program does.
  static void crash() {
    btAbandonAll();
    btUseJournal(true);
  }
};

// ---------------------------------------------------------------------
// A clean close: the same run with the journal and without it leaves the
// same bytes in every file, and no journal behind.

struct Workload {
  const char* what;
  std::function<void(int h, bool journal)> run;
};

void syncok(int h) { ASSERT_EQ(btSync(h), 1); }

const Workload kWorkloads[] = {
    {"adds, updates and deletes with syncs and a settle",
     [](int h, bool) {
       for (int k = 0; k < 6; k++) {
         ASSERT_EQ(addfirms(h, k * 25, 25, k % 2 ? "Steel" : "Paper"), 1);
         ASSERT_NO_FATAL_FAILURE(syncok(h));
       }
       for (int i = 0; i < 150; i += 4) ASSERT_EQ(updatefirm(h, i, "Changed goods", uint32_t(i)), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       ASSERT_EQ(btSettle(), 1);
       for (int i = 1; i < 150; i += 5) ASSERT_EQ(deletefirm(h, i), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       // Freed records and nodes are taken again.
       ASSERT_EQ(addfirms(h, 500, 20, "Glass"), 1);
       for (int i = 2; i < 60; i += 5) ASSERT_EQ(updatefirm(h, i, "Paper", 99), 1);
     }},
    {"changes closed without a sync",
     [](int h, bool) {
       ASSERT_EQ(addfirms(h, 0, 80, "Steel"), 1);
       for (int i = 0; i < 80; i += 3) ASSERT_EQ(deletefirm(h, i), 1);
       for (int i = 1; i < 80; i += 3) ASSERT_EQ(updatefirm(h, i, "Wood", 5), 1);
     }},
    {"deleted down to empty, then filled again",
     [](int h, bool) {
       ASSERT_EQ(addfirms(h, 0, 60, "Steel"), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       for (int i = 0; i < 60; i++) ASSERT_EQ(deletefirm(h, i), 1);
       ASSERT_EQ(btCount(h), 0);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       ASSERT_EQ(addfirms(h, 100, 30, "Paper"), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
     }},
    {"an index dropped and added while open",
     [](int h, bool journal) {
       ASSERT_EQ(addfirms(h, 0, 50, "Steel"), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       ASSERT_EQ(btDropInx(h, 1), 1);
       ASSERT_EQ(exists("co.jn"), journal);
       ASSERT_EQ(addfirms(h, 50, 10, "Paper"), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       ASSERT_EQ(btAddInx(h, kProdOff, kProdLen, 0), 1);
       ASSERT_EQ(exists("co.jn"), journal);
       for (int i = 0; i < 60; i += 6) ASSERT_EQ(updatefirm(h, i, "Other", 1), 1);
     }},
    {"one sync that grows the journal past a checkpoint",
     [](int h, bool journal) {
       ASSERT_EQ(addfirms(h, 0, 2300, "Steel"), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       // The checkpoint started a new generation: nothing left to replay.
       if (journal) {
         EXPECT_FALSE(btJournalHolds("co"));
       }
       for (int i = 0; i < 2300; i += 50) ASSERT_EQ(deletefirm(h, i), 1);
       ASSERT_NO_FATAL_FAILURE(syncok(h));
       if (journal) {
         EXPECT_TRUE(btJournalHolds("co"));
       }
       ASSERT_EQ(addfirms(h, 3000, 10, "Paper"), 1);
     }},
};

TEST_F(Journal, ACleanCloseLeavesTheFilesOfTheDirectEngine) {
  for (const Workload& w : kWorkloads) {
    SCOPED_TRACE(w.what);
    fs::remove_all("on");
    fs::remove_all("off");
    State states[2];
    for (bool journal : {true, false}) {
      const std::string sub = journal ? "on" : "off";
      fs::create_directory(sub);
      ASSERT_EQ(chdir(sub.c_str()), 0);
      btAbandonAll();
      btUseJournal(journal);
      makecompanydb("co");
      int h = btOpen("co");
      ASSERT_GT(h, 0);
      EXPECT_EQ(exists("co.jn"), journal) << "the journal while open for writing";
      w.run(h, journal);
      if (HasFatalFailure()) {
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        return;
      }
      EXPECT_EQ(btCheck(h), "");
      states[journal] = stateof(h);
      ASSERT_EQ(btClose(h), 1);
      EXPECT_FALSE(exists("co.jn")) << "a journal left after the close";
      ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    EXPECT_EQ(states[0], states[1]);
    auto on = dirfiles("on"), off = dirfiles("off");
    std::vector<std::string> onnames, offnames;
    for (const auto& [name, bytes] : on) onnames.push_back(name);
    for (const auto& [name, bytes] : off) offnames.push_back(name);
    ASSERT_EQ(onnames, offnames);
    for (const auto& [name, bytes] : off) {
      const std::vector<uint8_t>& j = on[name];
      EXPECT_EQ(j.size(), bytes.size()) << name;
      if (j.size() != bytes.size()) continue;
      size_t at = 0;
      while (at < j.size() && j[at] == bytes[at]) at++;
      EXPECT_EQ(at, j.size()) << name << ": first differing byte";
    }
  }
}

// ---------------------------------------------------------------------
// A run that ends without a close.

// The database after the first syncs: records added, updated and deleted.
void syncedwork(int h) {
  ASSERT_EQ(addfirms(h, 0, 90, "Steel"), 1);
  ASSERT_EQ(btSync(h), 1);
  for (int i = 0; i < 90; i += 4) ASSERT_EQ(updatefirm(h, i, "Paper", uint32_t(i)), 1);
  for (int i = 1; i < 90; i += 6) ASSERT_EQ(deletefirm(h, i), 1);
  ASSERT_EQ(btSync(h), 1);
}

// Changes after the last sync, which the crash loses.
void unsyncedwork(int h) {
  ASSERT_EQ(addfirms(h, 200, 40, "Glass"), 1);
  for (int i = 2; i < 90; i += 4) ASSERT_EQ(updatefirm(h, i, "Lost", 1), 1);
  for (int i = 3; i < 90; i += 6) ASSERT_EQ(deletefirm(h, i), 1);
}

struct CrashCase {
  const char* what;
  bool settle;       // btSettle after the syncs: nothing left to replay
  bool losewrites;   // the files lose every write since the checkpoint
  bool unsynced;     // changes after the last sync
  bool reopenjournal;
};

const CrashCase kCrashes[] = {
    {"unsynced changes lost", false, false, true, true},
    {"nothing after the last sync", false, false, false, true},
    {"the files' writes since the open lost", false, true, true, true},
    {"reopened without the journal", false, true, true, false},
    {"settled before the crash", true, false, true, true},
};

TEST_F(Journal, ACrashOpensAsOfTheLastSync) {
  for (const CrashCase& c : kCrashes) {
    SCOPED_TRACE(c.what);
    crash();
    for (const char* f : kFiles) fs::remove(f);
    fs::remove("co.jn");
    makecompanydb("co");
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    // The files as the open's checkpoint left them, clean.
    copydb("co", "clean", 3);
    ASSERT_NO_FATAL_FAILURE(syncedwork(h));
    if (c.settle) {
      ASSERT_EQ(btSettle(), 1);
    }
    const State synced = stateof(h);
    if (c.unsynced) {
      ASSERT_NO_FATAL_FAILURE(unsyncedwork(h));
    }
    crash();
    ASSERT_TRUE(exists("co.jn"));
    EXPECT_EQ(btJournalHolds("co"), !c.settle);
    if (c.losewrites) copydb("clean", "co", 3);
    auto journalbytes = filebytes("co.jn");

    // A reader must not see files the journal has yet to complete.
    int r = btOpenRead("co");
    if (c.settle) {
      ASSERT_GT(r, 0) << btOpenError();
      EXPECT_EQ(btCheck(r), "");
      EXPECT_EQ(stateof(r), synced);
      ASSERT_EQ(btClose(r), 1);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_NE(btOpenError().find("co.jn: holds changes"), std::string::npos) << btOpenError();
      EXPECT_EQ(filebytes("co.jn"), journalbytes) << "the refused reader changed the journal";
    }

    btUseJournal(c.reopenjournal);
    h = btOpen("co");
    ASSERT_GT(h, 0) << btOpenError();
    EXPECT_EQ(btOpenError(), "");
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(stateof(h), synced);
    EXPECT_EQ(btCount(h), int(synced.records.size()));
    // The replayed journal is gone; a journaled open starts an empty one.
    EXPECT_EQ(exists("co.jn"), c.reopenjournal);
    EXPECT_FALSE(btJournalHolds("co"));
    ASSERT_EQ(btClose(h), 1);
    EXPECT_FALSE(exists("co.jn"));

    r = btOpenRead("co");
    ASSERT_GT(r, 0) << btOpenError();
    EXPECT_EQ(btCheck(r), "");
    EXPECT_EQ(stateof(r), synced);
    ASSERT_EQ(btClose(r), 1);
    if (HasFailure()) return;
  }
}

// ---------------------------------------------------------------------
// A journal that cannot be written into the files is kept, and the open
// is refused with the reason, until the files can be written again.

enum class Spoil { Remove, ReadOnly, Directory };

struct ReplayFailure {
  const char* what;
  const char* file;
  Spoil how;
  const char* reason;
};

const ReplayFailure kReplayFailures[] = {
    {"an index file missing", "co.nx1", Spoil::Remove, "co.nx1: No such file or directory"},
    {"the record file missing", "co.dt", Spoil::Remove, "co.dt: No such file or directory"},
    {"an index file a directory", "co.nx0", Spoil::Directory, "co.nx0: Is a directory"},
    {"an index file read-only", "co.nx2", Spoil::ReadOnly, "co.nx2: Permission denied"},
    {"the journal unreadable", "co.jn", Spoil::ReadOnly, "co.jn: Permission denied"},
};

TEST_F(Journal, AJournalThatCannotBeWrittenIsKept) {
  for (const ReplayFailure& c : kReplayFailures) {
    SCOPED_TRACE(c.what);
    const bool isjournal = c.file == std::string("co.jn");
    if (c.how == Spoil::ReadOnly && geteuid() == 0) {
      std::printf("skipped as root (permissions do not hold): %s\n", c.what);
      continue;
    }
    crash();
    for (const char* f : kFiles) fs::remove(f);
    fs::remove("co.jn");
    makecompanydb("co");
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    ASSERT_NO_FATAL_FAILURE(syncedwork(h));
    const State synced = stateof(h);
    ASSERT_NO_FATAL_FAILURE(unsyncedwork(h));
    crash();
    const auto journal = filebytes("co.jn");
    const auto saved = filebytes(c.file);
    if (c.how == Spoil::ReadOnly) {
      ASSERT_EQ(chmod(c.file, isjournal ? 0 : 0444), 0);
    } else {
      ASSERT_TRUE(fs::remove(c.file));
      if (c.how == Spoil::Directory) {
        ASSERT_TRUE(fs::create_directory(c.file));
      }
    }

    for (int attempt = 0; attempt < 2; attempt++) {
      EXPECT_EQ(btOpen("co"), 0);
      const std::string& why = btOpenError();
      EXPECT_EQ(why.rfind("co.jn: the changes of a run that did not end cannot be written into the files: ", 0), 0u)
          << why;
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      ASSERT_TRUE(exists("co.jn")) << "the journal was removed";
      if (!isjournal) {
        EXPECT_EQ(filebytes("co.jn"), journal);
      }
    }
    EXPECT_EQ(btOpenRead("co"), 0);

    // The file back as it was: the journal is written into the files.
    if (c.how != Spoil::ReadOnly) {
      fs::remove(c.file);
      ASSERT_NO_FATAL_FAILURE(writefile(c.file, saved));
    } else {
      ASSERT_EQ(chmod(c.file, 0644), 0);
    }
    h = btOpen("co");
    ASSERT_GT(h, 0) << btOpenError();
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(stateof(h), synced);
    ASSERT_EQ(btClose(h), 1);
    EXPECT_FALSE(exists("co.jn"));
    if (HasFailure()) return;
  }
}

// ---------------------------------------------------------------------
// Faults in the syncs and checkpoints of the journal, on the fixture of
// the change fault runs (faultfix.h; the runs themselves are in
// fault_test.cpp, with the journal and without).
class JournalFaults : public ChangeFaultsFixture {
 protected:
  void SetUp() override {
    journal = true;
    ChangeFaultsFixture::SetUp();
  }
};

// A sync that failed keeps what it was to commit: the next sync that
// works commits it together with what changed since.
TEST_F(JournalFaults, AFailedSyncIsCommittedByTheNextOne) {
  auto more = [](int h) {
    if (addfirms(h, 700, 5, "Clay") != 1) return 0;
    return updatefirm(h, 21, "Stone", 11);
  };
  int h = fresh();
  ASSERT_EQ(pending(h), 1);
  ASSERT_EQ(btSync(h), 1);
  ASSERT_EQ(more(h), 1);
  ASSERT_EQ(btSync(h), 1);
  const State all = stateof(h);

  for (Fault f : {Fault::ShortWrite, Fault::DiskFull, Fault::SyncError}) {
    SCOPED_TRACE(faultname(f));
    FaultRun r;
    r.setup = [&] {
      h = fresh();
      ASSERT_GT(h, 0);
      ASSERT_EQ(pending(h), 1);
    };
    r.op = [&] { return btSync(h) == 1; };
    r.failed = [&](bool) {
      ASSERT_EQ(more(h), 1);
      EXPECT_EQ(btSync(h), 1) << "the sync after the fault";
      EXPECT_EQ(btCheck(h), "");
      EXPECT_EQ(stateof(h), all);
      // A checkpoint starts the journal over: from then on the files alone
      // must hold it all.
      EXPECT_EQ(btSettle(), 1);
      EXPECT_FALSE(btJournalHolds("co"));
      EXPECT_EQ(reopen(), all);
    };
    r.clean = [&](bool ok) {
      EXPECT_TRUE(ok);
      ASSERT_EQ(more(h), 1);
      EXPECT_EQ(btSync(h), 1);
      EXPECT_EQ(reopen(), all);
    };
    EXPECT_GT(faultrun(faulty, f, r), 0);
    if (HasFailure()) return;
  }
}

// A checkpoint (btSettle, the close) failed at any call: what the syncs
// committed before it is never lost, whatever the checkpoint left.
TEST_F(JournalFaults, AFailedCheckpointLosesNothing) {
  int h = fresh();
  ASSERT_EQ(pending(h), 1);
  ASSERT_EQ(btSync(h), 1);
  const State all = stateof(h);
  struct Step {
    const char* what;
    int (*op)(int h);
  };
  const Step steps[] = {{"settle", [](int) { return btSettle(); }},
                        {"close", [](int h) { return btClose(h); }}};
  for (const Step& step : steps) {
    for (Fault f : {Fault::ShortWrite, Fault::DiskFull, Fault::SyncError}) {
      SCOPED_TRACE(std::string(step.what) + ", " + faultname(f));
      FaultRun r;
      r.setup = [&] {
        h = fresh();
        ASSERT_GT(h, 0);
        ASSERT_EQ(pending(h), 1);
        ASSERT_EQ(btSync(h), 1);
        ASSERT_TRUE(btJournalHolds("co"));
      };
      r.op = [&] { return step.op(h) == 1; };
      r.failed = [&](bool) { EXPECT_EQ(reopen(), all); };
      r.clean = [&](bool ok) {
        EXPECT_TRUE(ok);
        EXPECT_FALSE(btJournalHolds("co"));
        EXPECT_EQ(reopen(), all);
      };
      EXPECT_GT(faultrun(faulty, f, r), 0);
      if (HasFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------
// A damaged journal tail.  Three syncs A, B and C commit; the run ends and
// the files lose the writes of B and C (they were never flushed); then the
// journal is damaged.  A damaged tail (nothing whole after the damage)
// ends the journal: the replay keeps the commits before it.  A record that
// fails while a whole later transaction checks out is damage to an
// acknowledged sync: the open is refused and writes nothing; the salvage
// for recover writes every transaction that checks.

struct Damage {
  const char* what;
  char kind;     // 'c' cut the journal to `at`, 'f' flip the byte at `at`, 'a' append
  char from;     // the offset is counted from the end of commit 'A', 'B' or 'C'
  long offset;   // added to it
  char expect;   // the state the database opens with; 'X' refused
  int salvaged;  // refused: the transactions that check
};

const Damage kDamages[] = {
    {"none", 'n', 'C', 0, 'C', 0},
    {"the last byte of the last commit cut", 'c', 'C', -1, 'B', 0},
    {"the last commit cut inside its first write", 'c', 'B', 30, 'B', 0},
    {"the last commit cut at its start", 'c', 'B', 0, 'B', 0},
    {"the last commit cut inside its commit record", 'c', 'C', -10, 'B', 0},
    {"a byte of the last commit's commit record flipped", 'f', 'C', -4, 'B', 0},
    {"a byte of the last commit's last write flipped", 'f', 'C', -25, 'B', 0},
    {"the kind of the last commit's first record flipped", 'f', 'B', 4, 'B', 0},
    {"a torn record after the last commit", 'a', 'C', 0, 'C', 0},
    {"a byte of the middle commit flipped", 'f', 'A', 40, 'X', 2},
    {"the middle commit's commit record flipped", 'f', 'B', -4, 'X', 2},
    {"a byte of the first commit flipped", 'f', 'A', -100, 'X', 2},
};

TEST_F(Journal, ADamagedTailEndsTheJournalAtTheLastWholeCommit) {
  makecompanydb("co");
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  std::map<char, State> states;
  std::map<char, long> ends;
  ASSERT_EQ(addfirms(h, 0, 60, "Steel"), 1);
  ASSERT_EQ(btSync(h), 1);
  states['A'] = stateof(h);
  ends['A'] = long(fs::file_size("co.jn"));
  copydb("co", "afterA", 3);
  ASSERT_EQ(addfirms(h, 100, 20, "Paper"), 1);
  for (int i = 0; i < 60; i += 3) ASSERT_EQ(updatefirm(h, i, "Wood", 2), 1);
  ASSERT_EQ(btSync(h), 1);
  states['B'] = stateof(h);
  ends['B'] = long(fs::file_size("co.jn"));
  for (int i = 1; i < 60; i += 3) ASSERT_EQ(deletefirm(h, i), 1);
  ASSERT_EQ(addfirms(h, 200, 30, "Glass"), 1);
  ASSERT_EQ(btSync(h), 1);
  states['C'] = stateof(h);
  ends['C'] = long(fs::file_size("co.jn"));
  ASSERT_LT(ends['A'], ends['B']);
  ASSERT_LT(ends['B'], ends['C']);
  crash();
  const std::vector<uint8_t> journal = filebytes("co.jn");
  ASSERT_EQ(long(journal.size()), ends['C']);

  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    crash();
    copydb("afterA", "co", 3);
    std::vector<uint8_t> j = journal;
    const size_t at = size_t(ends[d.from] + d.offset);
    if (d.kind == 'c') j.resize(at);
    if (d.kind == 'f') j.at(at) ^= 0x20;
    if (d.kind == 'a') {
      // The head of a write record and half its data: a commit that was
      // being appended when the run ended.
      std::vector<uint8_t> torn(journal.begin() + ends['B'], journal.begin() + ends['B'] + 24 + 40);
      j.insert(j.end(), torn.begin(), torn.end());
    }
    ASSERT_NO_FATAL_FAILURE(writefile("co.jn", j));
    if (d.expect == 'X') {
      const std::vector<uint8_t> dt = filebytes("co.dt"), nx0 = filebytes("co.nx0");
      EXPECT_EQ(btOpen("co"), 0);
      EXPECT_EQ(btOpenError().rfind("co.jn: damaged: the record at byte ", 0), 0u) << btOpenError();
      EXPECT_EQ(btOpenRead("co"), 0);
      EXPECT_EQ(btOpenError().rfind("co.jn: damaged: ", 0), 0u) << btOpenError();
      EXPECT_EQ(filebytes("co.dt"), dt) << "a refused replay writes nothing";
      EXPECT_EQ(filebytes("co.nx0"), nx0);
      EXPECT_EQ(filebytes("co.jn"), j);
      std::string why;
      EXPECT_EQ(btSalvage("co", &why), d.salvaged) << why;
      EXPECT_EQ(filebytes("co.jn"), j) << "the journal is left for recover to move";
      EXPECT_EQ(btOpen("co"), 0);
      std::remove("co.jn");
      if (HasFailure()) return;
      continue;
    }
    h = btOpen("co");
    ASSERT_GT(h, 0) << btOpenError();
    EXPECT_EQ(btCheck(h), "");
    EXPECT_EQ(stateof(h), states[d.expect]);
    ASSERT_EQ(btClose(h), 1);
    EXPECT_FALSE(exists("co.jn"));
    if (HasFailure()) return;
  }
}

}  // namespace
