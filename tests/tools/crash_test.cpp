// The crash test: a child process (forked from this one, so it starts with
// the parent's stream at the same change) runs the seeded stream of adds,
// updates and deletes through the database layer on real files, syncing
// every few changes and reporting each change and each completed sync
// down a pipe.  The parent kills it with SIGKILL at a random moment, then
// looks at the files as the next start would:
//   - they open: they must pass the integrity check and hold exactly the
//     companies of a point at or after the last reported sync;
//   - they are refused: veldrix-admin recover must rebuild them, with
//     nothing set aside, to exactly the companies of such a point (the
//     last sync plus the whole changes after it that reached the file).
// A state from before the last reported sync is a lost acknowledged sync;
// anything else is a silent corruption.  Both must be 0.  The next child
// goes on from the state found.
//
// The test runs twice: with the files written directly (above), and with
// the redo journal (btUseJournal), where the child also checkpoints now
// and then (btSettle) so that kills land in checkpoints and journal
// resets too.  With the journal the files must always open: the open
// writes the journal's commits into them, so no kill may leave them
// refused, and they hold exactly the companies of a sync at or after the
// last reported one; the journal is gone after the close.
//
// VX_CRASH_KILLS sets the number of kills (default 30; `make crashtest`
// runs 1000), VX_CRASH_SEED the seed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <random>
#include <string>
#include <thread>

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
// With the journal, every so many syncs the child checkpoints.
constexpr int kSettleEvery = 4;

long envlong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v ? std::atol(v) : fallback;
}

void writeline(int fd, char kind, long n) {
  char buf[32];
  int len = std::snprintf(buf, sizeof buf, "%c %ld\n", kind, n);
  if (::write(fd, buf, size_t(len)) != len) _exit(4);
}

// The child: runs the stream on the database in the working directory
// until it is killed.  With journal set it checkpoints every few syncs.
// Never returns.
[[noreturn]] void child(Stream s, int out, bool journal) {
  DbHandle h = btOpen("veldrix");
  if (h <= 0) {
    writeline(out, 'e', 0);
    _exit(3);
  }
  writeline(out, 'r', s.done());
  for (;;) {
    Change c = s.next();
    if (!Stream::run(h, c)) {
      writeline(out, 'e', s.done() + 1);
      _exit(3);
    }
    s.apply(c);
    writeline(out, 'o', s.done());
    if (s.done() % kSyncEvery == 0) {
      if (btSync(h) != 1) {
        writeline(out, 'e', s.done());
        _exit(3);
      }
      writeline(out, 's', s.done());
      if (journal && s.done() % (kSyncEvery * kSettleEvery) == 0 && btSettle() != 1) {
        writeline(out, 'e', s.done());
        _exit(3);
      }
    }
  }
}

struct Figures {
  long kills = 0, refused = 0, opened = 0, lost = 0, corrupt = 0, changes = 0;
  long tornsetaside = 0, tornkept = 0;
  long replayed = 0;  // opens that found the journal holding commits
};

// True when bytes m are those of b up to some point and of a after it;
// with a free-block image (afree / bfree) its link (bytes 0..3) may be
// anything and the rest is zero.
bool splitof(const Rec& m, const Rec& b, bool bfree, const Rec& a, bool afree) {
  const size_t n = m.size();
  auto match = [n](const Rec& m, const Rec& x, bool isfree, size_t i) {
    if (isfree) return i < 4 || m[i] == 0;
    return i < x.size() && m[i] == x[i];
  };
  size_t pre = 0;
  while (pre < n && match(m, b, bfree, pre)) pre++;
  size_t suf = n;
  while (suf > 0 && match(m, a, afree, suf - 1)) suf--;
  return suf <= pre;
}

// A kill that lands inside the record write of the change in progress can
// leave that record torn at a page boundary (the kernel ends a write to a
// file between two pages when the process gets a fatal signal): the new
// bytes up to the boundary, the old ones after it.  Recover sets it aside
// when the record checks catch it, and keeps it as read when they cannot
// (every byte of it is some version's).  When found is the state before
// the change in progress with exactly that, this counts it, makes the
// change whole through the database so that the stream can go on, moves
// ps past it and returns true.
bool tornchange(Stream& ps, long lastdone, const std::vector<Rec>& found, const std::string& rejects,
                Figures* f) {
  Stream at = ps;
  while (at.done() < lastdone) at.apply(at.next());
  const std::map<std::string, Rec> before = at.model();
  const Change c = at.next();
  std::multiset<Rec> rest;
  for (const auto& [n, r] : before)
    if (c.kind == Change::Add || n != c.target) rest.insert(r);
  std::vector<Rec> leftover;
  for (const Rec& r : found) {
    auto it = rest.find(r);
    if (it != rest.end()) rest.erase(it);
    else leftover.push_back(r);
  }
  size_t rows = 0;
  for (size_t at = rejects.find("\r\n"); at != std::string::npos; at = rejects.find("\r\n", at + 2)) rows++;
  if (!rest.empty() || leftover.size() + (rows ? rows - 1 : 0) != 1) return false;
  const Rec zeros(sizeof(CompanyRecord), 0);
  const Rec& newb = c.kind == Change::Delete ? zeros : c.rec;
  const Rec& oldb = c.kind == Change::Add ? zeros : before.at(c.target);
  if (!leftover.empty() &&
      !splitof(leftover[0], newb, c.kind == Change::Delete, oldb, c.kind == Change::Add))
    return false;
  if (leftover.empty()) f->tornsetaside++; else f->tornkept++;
  std::printf("kill inside the write of change %ld: the torn record %s\n", lastdone + 1,
              leftover.empty() ? "was set aside" : "was kept as read");
  DbHandle h = btOpen("veldrix");
  EXPECT_GT(h, 0);
  if (!leftover.empty()) {
    Rec b(sizeof(CompanyRecord));
    btSetIndex(h, 0);
    bool on = btFirst(h, b.data()) == 1;
    while (on && b != leftover[0]) on = btNext(h, b.data()) == 1 && btStatus() == BT_MOVED;
    EXPECT_TRUE(on);
    EXPECT_EQ(c.kind == Change::Delete ? btDelete(h) : btUpdate(h, c.rec.data()), 1);
  } else if (c.kind != Change::Delete) {
    EXPECT_EQ(btAdd(h, c.rec.data()), 1);
  }
  btClose(h);
  at.apply(c);
  ps = at;
  h = btOpen("veldrix");
  EXPECT_EQ(contents(h), ps.state());
  btClose(h);
  return true;
}

// The parameter: the redo journal on.
class Crash : public ::testing::TestWithParam<bool> {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  void SetUp() override {
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxcrash"));
    ASSERT_NO_FATAL_FAILURE(installhere());
  }
  void TearDown() override {
    btAbandonAll();
    tmp.leave();
    setplatform(nullptr);
  }
};

TEST_P(Crash, KilledAtRandomTheFilesOpenOrRecoverToTheLastSyncOrLater) {
  const bool journal = GetParam();
  // The child inherits the switch; the opens below replay a journal left
  // behind whether it is on or not.
  btUseJournal(journal);
  const long kills = envlong("VX_CRASH_KILLS", 30);
  const uint32_t seed = uint32_t(envlong("VX_CRASH_SEED", 0xC4A54));
  std::mt19937 rng(seed);
  Stream ps(seed);  // at the state the files hold
  Figures f;
  for (long k = 0; k < kills; k++) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(stdout);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      child(ps, fds[1], journal);
    }
    ::close(fds[1]);
    // Wait for the child to have the files open, then let it run a while.
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string said(1, c);
    char buf[4096];
    for (long n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << said;
    ASSERT_EQ(said.find('e'), std::string::npos) << "the child failed: " << said;
    f.kills++;

    long lastsync = ps.done(), lastdone = ps.done();
    for (size_t at = 0; at < said.size();) {
      size_t nl = said.find('\n', at);
      if (nl == std::string::npos) break;
      long n = std::atol(said.c_str() + at + 2);
      if (said[at] == 's') lastsync = n;
      if (said[at] == 'o') lastdone = n;
      at = nl + 1;
    }
    SCOPED_TRACE("kill " + std::to_string(k) + ": last sync " + std::to_string(lastsync) +
                 ", last change " + std::to_string(lastdone) + ", from " + std::to_string(ps.done()));

    std::vector<Rec> found;
    bool wasrefused = false;
    std::string recovered, rejects;
    if (btJournalHolds("veldrix")) f.replayed++;
    DbHandle h = btOpen("veldrix");
    if (h > 0) {
      f.opened++;
      std::string chk = btCheck(h);
      found = contents(h);
      EXPECT_EQ(btClose(h), 1);
      EXPECT_FALSE(fs::exists("veldrix.jn")) << "the close leaves no journal";
      if (!chk.empty()) {
        f.corrupt++;
        ADD_FAILURE() << "opened but damaged: " << chk;
      }
    } else {
      f.refused++;
      // With the journal a kill never leaves the files refused; go on with
      // recover all the same, so that the figures show the whole run.
      if (journal) ADD_FAILURE() << "refused with the journal: " << btOpenError();
      ToolResult t = recover(".");
      ASSERT_EQ(t.status, 0) << t.out;
      wasrefused = true;
      recovered = t.out;
      if (fs::exists("recovered-rejects.csv")) {
        rejects = slurp("recovered-rejects.csv");
        fs::remove("recovered-rejects.csv");
      }
      h = btOpen("veldrix");
      ASSERT_GT(h, 0) << t.out;
      EXPECT_EQ(btCheck(h), "");
      found = contents(h);
      btClose(h);
      for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string().rfind("backup-", 0) == 0) fs::remove_all(e.path());
    }

    // Which point of the stream do the files hold?
    Stream probe = ps;
    long match = -1, early = -1;
    for (;;) {
      if (probe.state() == found) {
        if (probe.done() >= lastsync) {
          match = probe.done();
          break;
        }
        early = probe.done();
      }
      if (probe.done() > lastdone) break;
      probe.apply(probe.next());
    }
    if (match >= 0 && !rejects.empty()) match = -1;
    // A torn record is the direct writes' risk; the journal writes whole
    // commits again.
    if (match < 0 && early < 0 && !journal && tornchange(ps, lastdone, found, rejects, &f)) continue;
    if (match < 0) {
      if (early >= 0) f.lost++; else f.corrupt++;
      std::printf("rejects: %s\n", rejects.c_str());
      std::printf("%s", wasrefused ? recovered.c_str() : "opened clean\n");
      // What differs from the state of the last change the child reported.
      Stream at = ps;
      while (at.done() < lastdone) at.apply(at.next());
      std::map<std::string, Rec> want = at.model(), got;
      for (const Rec& r : found) got[nameof(r)] = r;
      for (const auto& [n, r] : want)
        if (!got.count(n)) std::printf("  missing %s\n", n.c_str());
        else if (got[n] != r) std::printf("  differs %s\n", n.c_str());
      for (const auto& [n, r] : got)
        if (!want.count(n)) std::printf("  extra %s\n", n.c_str());
      Change nx = at.next();
      std::printf("  next change: kind %d target %s new %s\n", int(nx.kind), nx.target.c_str(),
                  nx.rec.empty() ? "" : nameof(nx.rec).c_str());
      FAIL() << (early >= 0 ? "the files went back to change " + std::to_string(early)
                            : std::string("the files hold no state of the stream"));
    }
    f.changes += match - ps.done();
    while (ps.done() < match) ps.apply(ps.next());
  }
  std::printf("crash test, journal %s: %ld kills, %ld refused and recovered, %ld opened clean "
              "(%ld after a replay of the journal), %ld changes run; "
              "records torn by the kill: %ld set aside, %ld kept as read; "
              "lost acknowledged syncs %ld, silent corruptions %ld; %zu companies at the end\n",
              journal ? "on" : "off", f.kills, f.refused, f.opened, f.replayed, f.changes,
              f.tornsetaside, f.tornkept, f.lost, f.corrupt, ps.model().size());
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.corrupt, 0);
  if (journal) {
    EXPECT_EQ(f.refused, 0);
    EXPECT_GT(f.replayed, 0) << "no kill left commits in the journal";
  } else {
    EXPECT_GT(f.refused, 0) << "no kill caught the files in update";
  }
}

INSTANTIATE_TEST_SUITE_P(Journal, Crash, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "On" : "Off";
                         });

}  // namespace

// Imports killed at random: a child process (forked from this one) runs
// veldrix-admin's import of a file of 300 rows in batches of 7 and
// reports each finished batch down a pipe; it is killed with SIGKILL at
// a random moment, then the files are opened as the next start opens
// them.  They must always open (the journal's commits are written into
// them), pass the integrity check and hold exactly the file's first rows
// as of a finished batch: at or after the last one reported, and never
// fewer than before the kill.  The next child imports the file again
// (the rows already in are changes that leave them as they are); once a
// child got through, the next starts on an empty database.
// VX_CRASH_KILLS sets the number of kills (default 30).
namespace {

constexpr long kImportRows = 300, kImportBatch = 7;

class CrashImport : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  void SetUp() override {
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxcrashimp"));
    ASSERT_NO_FATAL_FAILURE(installhere());
    std::ofstream("in.csv", std::ios::binary) << importcsv(kImportRows);
  }
  void TearDown() override {
    btAbandonAll();
    tmp.leave();
    setplatform(nullptr);
  }
};

[[noreturn]] void importchild(int out) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(5);
  writeline(out, 'r', 0);
  admin::CsvSource src("in.csv");
  admin::ImportOptions options;
  options.batchrows = kImportBatch;
  options.onbatch = [out](long rows) { writeline(out, 's', rows); };
  const int status = admin::importrows(src, ".", options);
  writeline(out, 'd', status);
  _exit(0);
}

TEST_F(CrashImport, KilledImportsOpenWithWholeBatches) {
  const long kills = envlong("VX_CRASH_KILLS", 30);
  std::mt19937 rng(uint32_t(envlong("VX_CRASH_SEED", 0x1A9)));
  long before = 0, killed = 0, replayed = 0, through = 0;
  std::map<long, long> held;  // rows held -> times
  for (long k = 0; k < kills; k++) {
    if (before == kImportRows) {
      for (const char* f : {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) fs::remove(f);
      ASSERT_NO_FATAL_FAILURE(installhere());
      before = 0;
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(stdout);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      importchild(fds[1]);
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 120000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string said;
    char buf[4096];
    for (long n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(fds[0]);
    if (WIFSIGNALED(status)) killed++;
    if (said.find("d ") != std::string::npos) through++;
    long lastsync = 0;
    for (size_t at = said.find("s "); at != std::string::npos; at = said.find("s ", at + 1))
      lastsync = std::atol(said.c_str() + at + 2);
    SCOPED_TRACE("kill " + std::to_string(k) + ": last batch reported " + std::to_string(lastsync));

    if (btJournalHolds("veldrix")) replayed++;
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0) << "refused after a killed import: " << btOpenError();
    EXPECT_EQ(btCheck(h), "");
    const long m = importprefix(contents(h));
    EXPECT_EQ(btClose(h), 1);
    ASSERT_GE(m, 0) << "the files hold records that are no leading rows of the file";
    EXPECT_TRUE(m % kImportBatch == 0 || m == kImportRows) << m << " rows: not whole batches";
    EXPECT_GE(m, lastsync) << "a finished batch was lost";
    EXPECT_GE(m, before) << "rows of an earlier import were lost";
    held[m]++;
    before = m;
  }
  std::string seen;
  for (const auto& [m, n] : held) seen += " " + std::to_string(n) + "x" + std::to_string(m);
  std::printf("crash test, imports: %ld kills (%ld landed in an import, %ld imports got through), "
              "%ld opens replayed the journal; rows held:%s\n",
              kills, killed, through, replayed, seen.c_str());
  EXPECT_GT(replayed, 0) << "no kill left commits in the journal";
}

}  // namespace
