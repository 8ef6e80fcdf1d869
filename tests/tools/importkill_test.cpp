// The built veldrix-admin import stopped from outside: killed at random
// moments (SIGKILL), ended by SIGINT, SIGTERM and SIGHUP, and by SIGPIPE
// when the reader of its output goes away (| head).  After each, the
// database opens as the program opens it (replaying the journal where a
// kill left one, never needing recover), passes the integrity check and
// holds exactly the first rows of the file: whole batches of 1000 after a
// kill, and after a signal exactly the rows the import says it finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "common/admintool.h"
#include "common/ptypair.h"
#include "common/tempdir.h"
#include "company/companydb.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "tools/importfix.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

constexpr long kBatch = 1000;

class ImportKill : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  void SetUp() override {
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vximpkill"));
    ASSERT_TRUE(fs::exists(adminbinary())) << "build veldrix-admin first";
    ASSERT_NO_FATAL_FAILURE(fresh());
  }
  void TearDown() override {
    btAbandonAll();
    tmp.leave();
    setplatform(nullptr);
  }

  // An empty installation in the working directory.
  void fresh() {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(installhere());
  }

  // Starts the import of file here, its output in out and err.
  pid_t start(const std::string& file) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::FILE* o = std::freopen("out", "w", stdout);
      std::FILE* e = std::freopen("err", "w", stderr);
      if (o == nullptr || e == nullptr) _exit(99);
      const std::string bin = adminbinary().string();
      ::execl(bin.c_str(), bin.c_str(), "import", "--csv", file.c_str(), ".", static_cast<char*>(nullptr));
      _exit(98);
    }
    return pid;
  }

  // Waits until the import has committed its first batch to the journal;
  // false when it ended first.
  static bool firstcommit(pid_t pid) {
    for (;;) {
      std::error_code ec;
      if (fs::file_size("veldrix.jn", ec) > 32 && !ec) return true;
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Opens the database as the program does and says how many leading rows
  // of the file it holds (-1: not such a prefix).  Fails the test when it
  // does not open or does not check.
  long held(bool longcity = false) {
    const bool replay = btJournalHolds("veldrix");
    if (replay) replays++;
    if (companyopen("veldrix") != 1) {
      ADD_FAILURE() << "refused after the import stopped: " << btOpenError();
      return -1;
    }
    EXPECT_EQ(btCheck(dbhandle), "");
    const long m = importprefix(contents(dbhandle), longcity);
    companyclose();
    EXPECT_FALSE(fs::exists("veldrix.jn")) << "the close leaves no journal";
    return m;
  }

  long replays = 0;
};

TEST_F(ImportKill, KilledAtAnyMomentTheDatabaseOpensWithWholeBatches) {
  const long rows = 6000;
  std::ofstream("in.csv", std::ios::binary) << importcsv(rows);
  std::mt19937 rng(4711);
  long before = 0, kills = 0;
  std::string seen;
  for (int round = 0; round < 8; ++round) {
    if (before == rows) {
      ASSERT_NO_FATAL_FAILURE(fresh());
      before = 0;
    }
    const pid_t pid = start("in.csv");
    ASSERT_GT(pid, 0);
    int status = 0;
    if (firstcommit(pid)) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400000));
      ::kill(pid, SIGKILL);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    if (WIFSIGNALED(status)) ++kills;
    const long m = held();
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_GE(m, 0) << "the database holds other records than the file's first rows";
    EXPECT_TRUE(m % kBatch == 0 || m == rows) << m << " rows: not whole batches";
    EXPECT_GE(m, before) << "a kill took rows of an earlier import away";
    seen += " " + std::to_string(m);
    before = m;
  }
  std::printf("import killed %ld times; rows held after each:%s; %ld opens replayed the journal\n", kills,
              seen.c_str(), replays);
  EXPECT_GT(kills, 0);
  EXPECT_GT(replays, 0) << "no kill left commits in the journal";
  EXPECT_EQ(runadmin(".", "check").status, 0);
}

// The rows the import says it finished ("... N rows finished ..."), or -1.
long finished(const std::string& err) {
  const size_t at = err.find(" rows finished");
  if (at == std::string::npos) return -1;
  size_t from = err.rfind(' ', at - 1);
  return std::atol(err.c_str() + from + 1);
}

TEST_F(ImportKill, SignalsEndTheImportAfterItsBatch) {
  const long rows = 20000;
  std::ofstream("in.csv", std::ios::binary) << importcsv(rows);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    ASSERT_NO_FATAL_FAILURE(fresh());
    std::ofstream("in.csv", std::ios::binary) << importcsv(rows);
    const pid_t pid = start("in.csv");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(firstcommit(pid)) << "the import ended before a signal could reach it";
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the signal ended the process itself";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = slurp("err");
    const std::string name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
    EXPECT_NE(err.find("veldrix-admin: in.csv: stopped by " + name + " after line "), std::string::npos) << err;
    const long n = finished(err);
    EXPECT_GE(n, kBatch) << err;
    EXPECT_LT(n, rows) << err;
    EXPECT_EQ(held(), n) << "the database holds exactly the rows the import finished";
  }
}

TEST_F(ImportKill, AClosedPipeEndsTheImportAfterItsBatch) {
  const long rows = 20000;
  // Every row is cut, so every row writes a line to standard output.
  std::ofstream("in.csv", std::ios::binary) << importcsv(rows, true);
  const std::string cmd = "'" + adminbinary().string() + "' import --csv in.csv . 2>err | head -n 1 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string err = slurp("err");
  EXPECT_NE(err.find("veldrix-admin: in.csv: stopped by SIGPIPE after line "), std::string::npos) << err;
  const long n = finished(err);
  EXPECT_GE(n, 0) << err;
  EXPECT_LT(n, rows) << err;
  EXPECT_EQ(held(true), n);
}

// With standard error on a terminal, a long import shows its progress
// line there (rows read, added, changed, skipped, per cent of the file)
// and clears it at the end; standard output gets only its own lines.
TEST_F(ImportKill, ALongImportShowsItsProgressOnATerminal) {
  const long rows = 20000;
  std::ofstream("in.csv", std::ios::binary) << importcsv(rows);
  PtyPair pty;
  ASSERT_TRUE(pty.open());
  std::fflush(stdout);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (std::freopen("out", "w", stdout) == nullptr || ::dup2(pty.slave, 2) < 0) _exit(99);
    const std::string bin = adminbinary().string();
    ::execl(bin.c_str(), bin.c_str(), "import", "--csv", "in.csv", ".", static_cast<char*>(nullptr));
    _exit(98);
  }
  std::string shown;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) shown += pty.drain(20);
  shown += pty.drain(20);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp("out");
  EXPECT_NE(shown.find("\rveldrix-admin import: "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" rows read, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" added, 0 changed, 0 skipped, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("%"), std::string::npos) << shown;
  EXPECT_EQ(shown.back(), '\r') << "the line is cleared at the end";
  EXPECT_EQ(slurp("out"), "in.csv: the header row is that of this system's own columns\n20000 added, 0 changed, 0 skipped\n");
}

}  // namespace
