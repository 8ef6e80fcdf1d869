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
#include <random>
#include <string>
#include <thread>

#include "common/tempdir.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "tools/crashstream.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

constexpr int kSyncEvery = 5;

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
// until it is killed.  Never returns.
[[noreturn]] void child(Stream s, int out) {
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
    }
  }
}

struct Figures {
  long kills = 0, refused = 0, opened = 0, lost = 0, corrupt = 0, changes = 0;
};

class Crash : public ::testing::Test {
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

TEST_F(Crash, KilledAtRandomTheFilesOpenOrRecoverToTheLastSyncOrLater) {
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
      child(ps, fds[1]);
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
    DbHandle h = btOpen("veldrix");
    if (h > 0) {
      f.opened++;
      std::string chk = btCheck(h);
      found = contents(h);
      btClose(h);
      if (!chk.empty()) {
        f.corrupt++;
        ADD_FAILURE() << "opened but damaged: " << chk;
      }
    } else {
      f.refused++;
      ToolResult t = recover(".");
      ASSERT_EQ(t.status, 0) << t.out;
      if (fs::exists("recovered-rejects.csv")) {
        f.corrupt++;
        ADD_FAILURE() << "records set aside after a kill:\n" << slurp("recovered-rejects.csv");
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
    if (match < 0) {
      if (early >= 0) f.lost++; else f.corrupt++;
      FAIL() << (early >= 0 ? "the files went back to change " + std::to_string(early)
                            : std::string("the files hold no state of the stream"));
    }
    f.changes += match - ps.done();
    while (ps.done() < match) ps.apply(ps.next());
  }
  std::printf("crash test: %ld kills, %ld refused and recovered, %ld opened clean, %ld changes run; "
              "lost acknowledged syncs %ld, silent corruptions %ld; %zu companies at the end\n",
              f.kills, f.refused, f.opened, f.changes, f.lost, f.corrupt, ps.model().size());
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.corrupt, 0);
  EXPECT_GT(f.refused, 0) << "no kill caught the files in update";
}

}  // namespace
