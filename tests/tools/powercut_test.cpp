// The power-cut test: the change stream runs through a file layer that
// keeps, per file, the bytes as they would be on the disk (what the last
// sync made durable) and the writes since.  At a random write the power
// goes: nothing written after it counts, and each file's unsynced writes
// are dropped, applied out of order, or torn at 512-byte sectors (some of
// a write's sectors reach the disk, others not).  Then the files are
// looked at as the next start would:
//   - they open: they must pass the integrity check and hold exactly the
//     companies of a point at or after the last completed sync;
//   - they are refused: veldrix-admin recover must rebuild them so that
//     every company no change touched after the last sync is as it was,
//     and every company a change touched is in one of the versions it had
//     since (absent included).
// A torn write inside a record that is being rewritten in place gives a
// record of old and new sectors that no check can tell from a whole one
// (the record has no checksum): such a record is counted, and allowed
// only where this layer tore a write of the record file.  Records set
// aside likewise.  Anything else is a lost sync or a silent corruption.
//
// The test runs twice: with the files written directly (above), and with
// the redo journal (btUseJournal), its file "veldrix.jn" going through the
// same layer, with a checkpoint (btSettle) every few syncs.  With the
// journal the files must always open (the open writes the journal's
// commits into them), pass the check and hold exactly the companies of a
// sync at or after the last completed one.
//
// VX_POWER_CUTS sets the number of cuts (default 30; `make crashtest`
// runs 300).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "common/tempdir.h"
#include "csvsource.h"
#include "importrun.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "tools/crashstream.h"
#include "tools/importfix.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

constexpr int kSyncEvery = 5;
// With the journal, every so many syncs a checkpoint.
constexpr int kSettleEvery = 3;
constexpr uint64_t kSector = 512;

void writebytes(const std::string& p, const std::string& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), std::streamsize(b.size()));
}

// Directory entries: a create or a remove is durable once the directory
// is synced (syncdir; every file here is in one directory).  At the cut a
// create not yet durable may be gone, and a remove not yet durable may be
// undone, the file back with what it held on the disk.  A remove followed
// by a create of the same name counts as the create alone; renames are
// passed through as durable at once (the engine makes none while open).
class CutFs : public ForwardFileSys {
 public:
  CutFs(FileSys& base, long cutat) : ForwardFileSys(base), cutat_(cutat) {}

  bool cut() const { return writes_ >= cutat_; }
  bool tore(const std::string& path) const { return tore_.count(path) > 0; }

  int open(const char* path, bool create) override {
    if (cut() && create) return -1;
    int fd = base_.open(path, create);
    if (fd >= 0) {
      pathof_[fd] = path;
      if (create) {
        durable_[path].clear();
        pending_[path].clear();
        removed_.erase(path);
        created_.insert(path);
      }
      if (!durable_.count(path)) durable_[path] = slurp(path);
    }
    return fd;
  }
  int remove(const char* path) override {
    if (cut()) return 0;
    int r = base_.remove(path);
    if (r == 0) {
      if (!durable_.count(path)) durable_[path] = std::string();
      if (!created_.erase(path)) removed_.insert(path);
      else forget(path);
    }
    return r;
  }
  int syncdir(const char* path) override {
    if (cut()) return 0;
    for (const std::string& p : removed_) forget(p);
    removed_.clear();
    created_.clear();
    return base_.syncdir(path);
  }
  long writeat(int fd, uint64_t off, const void* buf, size_t n) override {
    if (cut()) return long(n);  // the power is gone: nothing reaches the file
    ++writes_;
    long r = base_.writeat(fd, off, buf, n);
    if (r > 0) pending_[pathof_[fd]].push_back({off, std::string(static_cast<const char*>(buf), size_t(r))});
    return r;
  }
  int truncate(int fd, uint64_t len) override {
    if (cut()) return 0;
    ++writes_;
    pending_[pathof_[fd]].push_back({len, std::string(), true});
    return base_.truncate(fd, len);
  }
  int sync(int fd) override {
    if (cut()) return 0;
    const std::string& p = pathof_[fd];
    durable_[p] = slurp(p);
    pending_[p].clear();
    return 0;
  }
  int syncmany(const int* fds, int n) override {
    for (int i = 0; i < n; i++) sync(fds[i]);
    return 0;
  }

  // Puts on the disk what a power cut leaves of each file.
  // REQUIRES: every file is closed.
  void leave(std::mt19937& rng, long* tornwrites) {
    for (const std::string& p : created_) {
      if (rng() % 2) {
        fs::remove(p);
        forget(p);
      }
    }
    for (const std::string& p : removed_) {
      if (rng() % 2) forget(p);  // else the file is back
    }
    for (auto& [path, img0] : durable_) {
      // A file never written through here is on the disk as it is.
      if (!pending_.count(path) && fs::exists(path)) continue;
      std::vector<Write>& writes = pending_[path];
      std::string img = img0;
      if (rng() % 2) std::shuffle(writes.begin(), writes.end(), rng);
      for (const Write& w : writes) {
        int mode = int(rng() % 4);  // 0 dropped, 1 torn, else whole
        if (mode == 0) continue;
        if (w.truncate) {
          img.resize(w.off, '\0');
          continue;
        }
        if (img.size() < w.off + w.bytes.size()) img.resize(w.off + w.bytes.size(), '\0');
        bool kept = false, lost = false;
        for (uint64_t at = w.off; at < w.off + w.bytes.size();) {
          uint64_t end = std::min<uint64_t>((at / kSector + 1) * kSector, w.off + w.bytes.size());
          if (mode != 1 || rng() % 2) {
            img.replace(at, end - at, w.bytes, at - w.off, end - at);
            kept = true;
          } else {
            lost = true;
          }
          at = end;
        }
        if (kept && lost) {
          ++*tornwrites;
          tore_.insert(path);
        }
      }
      writebytes(path, img);
    }
  }

 private:
  struct Write {
    uint64_t off;
    std::string bytes;
    bool truncate = false;
  };
  long cutat_, writes_ = 0;
  std::map<int, std::string> pathof_;
  std::map<std::string, std::string> durable_;
  std::map<std::string, std::vector<Write>> pending_;
  std::set<std::string> tore_;
  std::set<std::string> created_, removed_;  // entries not yet durable

  // The file is gone for good: nothing of it is put back.
  void forget(const std::string& p) {
    durable_.erase(p);
    pending_.erase(p);
  }
};

struct Figures {
  long cuts = 0, refused = 0, opened = 0, lost = 0, corrupt = 0, tornwrites = 0, tornkept = 0,
       setaside = 0;
  long replayed = 0;  // opens that found the journal holding commits
};

// The parameter: the redo journal on.
class PowerCut : public ::testing::TestWithParam<bool> {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  void SetUp() override {
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxpowercut"));
  }
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    tmp.leave();
    setplatform(nullptr);
  }
};

TEST_P(PowerCut, UnsyncedWritesDroppedReorderedOrTornAreRecoveredOrRefused) {
  const bool journal = GetParam();
  const char* env = std::getenv("VX_POWER_CUTS");
  const long cuts = std::max(1L, env != nullptr && *env ? std::atol(env) : 30L);
  const uint32_t seed = 0x9C07;
  std::mt19937 rng(seed);
  Figures f;
  PosixFileSys fast(false);
  PosixFileSys posix;
  for (long round = 0; round < cuts; round++) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(installhere());
    // A database of some size first, without flushes (not under test).
    Stream ps(seed + uint32_t(round));
    setfilesys(&fast);
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 100; i++) {
      Change c = ps.next();
      ASSERT_TRUE(Stream::run(h, c));
      ps.apply(c);
    }
    ASSERT_EQ(btClose(h), 1);

    CutFs cut(posix, 1 + long(rng() % 400));
    setfilesys(&cut);
    // btAbandonAll below turns the journal off again.
    btUseJournal(journal);
    h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    Stream run = ps;
    long lastsync = run.done(), lastdone = run.done();
    while (!cut.cut()) {
      Change c = run.next();
      bool ok = Stream::run(h, c);
      if (cut.cut()) break;  // the change in progress when the power went
      ASSERT_TRUE(ok);
      run.apply(c);
      lastdone = run.done();
      if (run.done() % kSyncEvery == 0) {
        ASSERT_EQ(btSync(h), 1);
        if (!cut.cut()) lastsync = run.done();
        if (journal && run.done() % (kSyncEvery * kSettleEvery) == 0) {
          ASSERT_EQ(btSettle(), 1);
        }
      }
    }
    btAbandonAll();
    setfilesys(nullptr);
    cut.leave(rng, &f.tornwrites);
    f.cuts++;
    SCOPED_TRACE("cut " + std::to_string(round) + ": last sync " + std::to_string(lastsync) +
                 ", last change " + std::to_string(lastdone));

    // The versions each company had from the last sync on.
    Stream probe = ps;
    while (probe.done() < lastsync) probe.apply(probe.next());
    const std::map<std::string, Rec> synced = probe.model();
    std::vector<std::vector<Rec>> states;
    std::vector<std::map<std::string, Rec>> models;
    for (;;) {
      states.push_back(probe.state());
      models.push_back(probe.model());
      if (probe.done() > lastdone) break;
      probe.apply(probe.next());
    }
    std::set<std::string> names;
    for (const auto& m : models)
      for (const auto& [n, r] : m) names.insert(n);
    std::map<std::string, std::set<std::optional<Rec>>> versions;
    for (const std::string& n : names)
      for (const auto& m : models) {
        auto it = m.find(n);
        versions[n].insert(it == m.end() ? std::nullopt : std::optional<Rec>(it->second));
      }

    if (btJournalHolds("veldrix")) f.replayed++;
    h = btOpen("veldrix");
    if (h > 0) {
      f.opened++;
      EXPECT_EQ(btCheck(h), "");
      std::vector<Rec> found = contents(h);
      btClose(h);
      bool atapoint = std::find(states.begin(), states.end(), found) != states.end();
      if (!atapoint) {
        f.corrupt++;
        ADD_FAILURE() << "opened clean, but with no state from the last sync on";
      }
      continue;
    }
    f.refused++;
    // With the journal a cut never leaves the files refused; go on with
    // recover all the same, so that the figures show the whole run.
    if (journal) ADD_FAILURE() << "refused with the journal: " << btOpenError();
    ToolResult t = recover(".");
    ASSERT_EQ(t.status, 0) << t.out;
    const bool torn = cut.tore("veldrix.dt");
    if (fs::exists("recovered-rejects.csv")) {
      f.setaside++;
      if (!torn) {
        f.corrupt++;
        ADD_FAILURE() << "records set aside with no torn record write:\n" << slurp("recovered-rejects.csv");
      }
    }
    h = btOpen("veldrix");
    ASSERT_GT(h, 0) << t.out;
    EXPECT_EQ(btCheck(h), "");
    std::map<std::string, Rec> found;
    for (const Rec& r : contents(h)) found[nameof(r)] = r;
    btClose(h);
    for (const auto& [n, r] : found) names.insert(n);
    for (const std::string& n : names) {
      auto it = found.find(n);
      std::optional<Rec> got = it == found.end() ? std::nullopt : std::optional<Rec>(it->second);
      const auto& v = versions[n];
      if (v.count(got)) continue;
      if (torn) {
        f.tornkept++;
        continue;
      }
      auto s = synced.find(n);
      bool wassynced = s != synced.end() && v.size() == 1;
      if (wassynced) f.lost++; else f.corrupt++;
      ADD_FAILURE() << n << (got ? " holds no version it had" : " is missing");
    }
  }
  std::printf("power cuts, journal %s: %ld cuts, %ld refused and recovered, %ld opened clean "
              "(%ld after a replay of the journal); %ld torn writes, "
              "%ld records of torn writes kept as read, %ld recovers with records set aside; "
              "lost acknowledged syncs %ld, silent corruptions %ld\n",
              journal ? "on" : "off", f.cuts, f.refused, f.opened, f.replayed, f.tornwrites,
              f.tornkept, f.setaside, f.lost, f.corrupt);
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.corrupt, 0);
  if (journal) {
    EXPECT_EQ(f.refused, 0);
    EXPECT_GT(f.replayed, 0) << "no cut left commits in the journal";
  } else {
    EXPECT_GT(f.refused, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Journal, PowerCut, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "On" : "Off";
                         });

}  // namespace

// Imports under power cuts: veldrix-admin's import of a file of 60 rows in
// batches of 7 runs in-process through the cutting layer, the power going
// at a random write (the journal, the files, their flags); what each file
// keeps of its unsynced writes is dropped, reordered or torn as above.
// The files must always open (the journal's commits written into them),
// pass the integrity check and hold exactly the file's first rows as of a
// finished batch, at or after the last batch whose sync was complete
// before the cut.  VX_POWER_CUTS sets the number of cuts (default 30).
namespace {

constexpr long kImportRows = 60, kImportBatch = 7;

class PowerCutImport : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  void SetUp() override {
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxpowercutimp"));
  }
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    tmp.leave();
    setplatform(nullptr);
  }
};

TEST_F(PowerCutImport, AnImportCutOffOpensWithWholeBatches) {
  const char* env = std::getenv("VX_POWER_CUTS");
  const long cuts = std::max(1L, env != nullptr && *env ? std::atol(env) : 30L);
  std::mt19937 rng(0x1C07);
  PosixFileSys posix;
  long tornwrites = 0, replayed = 0;
  std::map<long, long> held;  // rows held -> times
  for (long round = 0; round < cuts; round++) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(installhere());
    writebytes("in.csv", importcsv(kImportRows));
    CutFs cut(posix, 1 + long(rng() % 90));
    setfilesys(&cut);
    long lastsync = 0;
    {
      admin::CsvSource src("in.csv");
      admin::ImportOptions options;
      options.batchrows = kImportBatch;
      options.onbatch = [&](long rows) {
        if (!cut.cut()) lastsync = rows;
      };
      ::testing::internal::CaptureStdout();
      ::testing::internal::CaptureStderr();
      admin::importrows(src, ".", options);
      ::testing::internal::GetCapturedStdout();
      ::testing::internal::GetCapturedStderr();
    }
    fs::current_path(tmp.path());
    btAbandonAll();
    setfilesys(nullptr);
    cut.leave(rng, &tornwrites);
    SCOPED_TRACE("cut " + std::to_string(round) + ": last batch synced " + std::to_string(lastsync));
    if (btJournalHolds("veldrix")) replayed++;
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0) << "refused after a cut import: " << btOpenError();
    EXPECT_EQ(btCheck(h), "");
    const long m = importprefix(contents(h));
    btClose(h);
    ASSERT_GE(m, 0) << "the files hold records that are no leading rows of the file";
    EXPECT_TRUE(m % kImportBatch == 0 || m == kImportRows) << m << " rows: not whole batches";
    EXPECT_GE(m, lastsync) << "a synced batch was lost";
    held[m]++;
  }
  std::string seen;
  for (const auto& [m, n] : held) seen += " " + std::to_string(n) + "x" + std::to_string(m);
  std::printf("power cuts, imports: %ld cuts, %ld torn writes, %ld opens replayed the journal; rows held:%s\n",
              cuts, tornwrites, replayed, seen.c_str());
  EXPECT_GT(replayed, 0) << "no cut left commits in the journal";
}

}  // namespace
