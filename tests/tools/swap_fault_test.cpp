// reindex and recover run in-process under failing file calls: call 1 of a
// kind fails, then call 2, and so on until the command runs through, for
// every kind of call (reads, writes, syncs, opens, closes, renames,
// directory syncs, links, new folders, removes).  After every failure the
// database opens with what it held before (for recover, whose database
// does not open before: its files byte for byte as they were), or with the
// whole result; a recover that says it was cut off is finished by the
// next one.  Each test prints how many runs met a fault and how they
// ended.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adminargs.h"
#include "adminplatform.h"
#include "common/faultfs.h"
#include "common/faultrun.h"
#include "common/tempdir.h"
#include "company/nameindex.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "tools/recoverfix.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

const char* const kFiles[] = {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};

// Every fault the layer knows.
std::vector<Fault> everyfault() {
  std::vector<Fault> v(std::begin(kAllFaults), std::end(kAllFaults));
  v.insert(v.end(), std::begin(kNameFaults), std::end(kNameFaults));
  return v;
}

class SwapFaults : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};
  std::map<std::string, std::string> pristine;

  void SetUp() override {
    setplatform(&plat);
    plat.setclock(2026, 12, 22, 10 * 3600);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxswapf"));
    fs::create_directory("db");
    fs::current_path("db");
  }
  void TearDown() override {
    setfilesys(nullptr);
    btAbandonAll();
    btUseJournal(false);
    tmp.leave();
    setplatform(nullptr);
  }

  // The folder as it was made: only the files of pristine.
  void putback() {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const auto& [f, b] : pristine) writebytes(f, b);
  }
  // The files of pristine that the folder does not hold as they were.
  std::string changed() {
    std::string names;
    for (const auto& [f, b] : pristine)
      if (!fs::exists(f) || slurp(f) != b) names += f + " ";
    return names;
  }
  // The tool's command in-process, as veldrix-admin runs it, through the
  // fault layer; its output kept in *out.  True when it reported success.
  bool tool(const char* command, std::string* out, FileSys* layer = nullptr) {
    setfilesys(layer != nullptr ? layer : &faulty);
    btUseJournal(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status = -1;
    std::string note;
    try {
      status = admin::runadmin({command, "."});
    } catch (const ScriptEnd& e) {
      // The storage layer ended the run; the tool would print its note.
      status = e.status;
      note = admin::adminplatform().exitnote();
    }
    admin::adminplatform().setexitnote("");
    *out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr() + note;
    btAbandonAll();
    btUseJournal(false);
    setfilesys(nullptr);
    fs::current_path(tmp.path() / "db");
    return status == 0;
  }
  // run under every fault in turn, outcome(ok, fault name) checking each
  // run that met the fault.  Returns the runs that met one.
  long overeveryfault(vxtest::FaultRun& run, const std::function<void(bool, const char*)>& outcome) {
    long runs = 0;
    for (Fault f : everyfault()) {
      run.failed = [&](bool ok) { outcome(ok, faultname(f)); };
      runs += vxtest::faultrun(faulty, f, run);
    }
    return runs;
  }
  // The database of the folder through the plain layer: its records, and
  // whether it opened and checked sound.
  bool sound(std::vector<Rec>* all, int* kind = nullptr) {
    DbHandle h = btOpen("veldrix");
    if (h <= 0) return false;
    const bool ok = btCheck(h).empty();
    *all = contents(h);
    if (kind != nullptr) *kind = nameindexkind(h);
    btClose(h);
    return ok;
  }
};

// An installation with the older name index and 30 companies, one deleted:
// reindex makes the current name index and compacts the record file.
TEST_F(SwapFaults, ReindexLeavesTheOldDatabaseOrTheWholeNewOne) {
  {
    SettingsHeader s;
    settingsdefaults(s);
    ASSERT_EQ(settingscreate("veldrix.hdr", s), 1);
    ASSERT_EQ(companycreate("veldrix", companyindexold), 1);
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 30; i++)
      ASSERT_EQ(btAdd(h, company("Firm " + std::to_string(i), "Steel", "3000", uint32_t(i + 1)).data()), 1);
    Rec r(sizeof(CompanyRecord));
    ASSERT_EQ(btFirst(h, r.data()), 1);
    ASSERT_EQ(btDelete(h), 1);
    ASSERT_EQ(btClose(h), 1);
  }
  for (const char* f : kFiles) pristine[f] = slurp(f);
  std::vector<Rec> want;
  int kind = 0;
  ASSERT_TRUE(sound(&want, &kind));
  ASSERT_EQ(kind, NAMEIX_OLDER);

  std::map<std::string, long> before, after;
  vxtest::FaultRun run;
  std::string out;
  run.setup = [&] { putback(); };
  run.op = [&] { return tool("reindex", &out); };
  auto outcome = [&](bool ok, const char* fault) {
    std::vector<Rec> got;
    int k = 0;
    ASSERT_TRUE(sound(&got, &k)) << "the database does not open sound after: " << out;
    EXPECT_TRUE(got == want) << got.size() << " companies, not " << want.size() << ": " << out;
    if (ok) {
      EXPECT_EQ(k, NAMEIX_CURRENT) << out;
      ++after[fault];
    } else {
      EXPECT_EQ(k, NAMEIX_OLDER) << "a failed reindex leaves the old files: " << out;
      EXPECT_EQ(out.rfind("veldrix-admin reindex: ", 0), 0u) << "a failure says what failed: " << out;
      EXPECT_EQ(changed(), "") << out;
      ++before[fault];
    }
  };
  EXPECT_GT(overeveryfault(run, outcome), 100);
  for (Fault f : everyfault())
    std::printf("reindex %-13s %4ld failed calls: %4ld left the old database, %4ld the new one\n",
                faultname(f), before[faultname(f)] + after[faultname(f)], before[faultname(f)],
                after[faultname(f)]);
}

// A file system without hard links (EPERM): the backup holds synced
// copies, byte for byte the old files, and a failure of any call of the
// copies leaves the old database.
class NoLinks : public ForwardFileSys {
 public:
  using ForwardFileSys::ForwardFileSys;
  int link(const char*, const char*) override {
    errnum = EPERM;
    return -1;
  }
};

TEST_F(SwapFaults, WithoutHardLinksTheBackupHoldsCopies) {
  ASSERT_NO_FATAL_FAILURE(installhere());
  {
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 10; i++)
      ASSERT_EQ(btAdd(h, company("Firm " + std::to_string(i), "Paper", "3000", uint32_t(i + 1)).data()), 1);
    ASSERT_EQ(btClose(h), 1);
  }
  for (const char* f : kFiles) pristine[f] = slurp(f);
  std::vector<Rec> want;
  ASSERT_TRUE(sound(&want));
  NoLinks nolinks{posix};
  FaultFileSys faultynolinks{nolinks};
  long runs = 0;
  for (Fault f : {Fault::ShortWrite, Fault::DiskFull, Fault::SyncError, Fault::OpenError, Fault::SyncDirError}) {
    vxtest::FaultRun run;
    std::string out;
    run.setup = [&] { putback(); };
    run.op = [&] { return tool("reindex", &out, &faultynolinks); };
    auto after = [&](bool ok) {
      std::vector<Rec> got;
      ASSERT_TRUE(sound(&got)) << out;
      EXPECT_TRUE(got == want) << out;
      if (!ok) {
        EXPECT_EQ(changed(), "") << out;
        return;
      }
      for (const char* db : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) {
        const fs::path kept = fs::path("veldrix.old1") / db;
        EXPECT_EQ(slurp(kept), pristine[db]) << db;
        EXPECT_EQ(fs::hard_link_count(kept), 1u) << "a copy, not a second name";
      }
    };
    run.failed = after;
    run.clean = [&](bool ok) {
      EXPECT_TRUE(ok) << out;
      after(ok);
    };
    runs += vxtest::faultrun(faultynolinks, f, run);
  }
  EXPECT_GT(runs, 20);
}

// Files left in update by a program that was killed after an add it never
// synced: recover rebuilds every company from the record file.
TEST_F(SwapFaults, RecoverLeavesTheFilesAsTheyWereOrTheWholeRebuild) {
  ASSERT_NO_FATAL_FAILURE(installhere());
  {
    DbHandle h = btOpen("veldrix");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 20; i++)
      ASSERT_EQ(btAdd(h, company("Firm " + std::to_string(i), "Paper", "3000", uint32_t(i + 1)).data()), 1);
    ASSERT_EQ(btSync(h), 1);
    ASSERT_EQ(btAdd(h, company("Unsynced", "Tin", "1", 50).data()), 1);
    btAbandonAll();
  }
  for (const char* f : kFiles) pristine[f] = slurp(f);
  std::vector<Rec> want;
  {
    putback();
    std::string out;
    ASSERT_TRUE(tool("recover", &out)) << out;
    ASSERT_TRUE(sound(&want)) << out;
    ASSERT_EQ(want.size(), 21u);
  }

  std::map<std::string, long> asbefore, whole, finished, checkfailed;
  vxtest::FaultRun run;
  std::string out;
  run.setup = [&] { putback(); };
  run.op = [&] { return tool("recover", &out); };
  auto outcome = [&](bool ok, const char* fault) {
    std::vector<Rec> got;
    if (ok) {
      ASSERT_TRUE(sound(&got)) << out;
      EXPECT_TRUE(got == want) << got.size() << " companies, not " << want.size() << ": " << out;
      ++whole[fault];
      return;
    }
    if (out.find("run \"veldrix-admin recover\" again") != std::string::npos) {
      // Cut off during its moves: the next recover finishes it.
      std::string next;
      ASSERT_TRUE(tool("recover", &next)) << out << next;
      ASSERT_TRUE(sound(&got)) << next;
      EXPECT_TRUE(got == want) << got.size() << " companies: " << out << next;
      ++finished[fault];
      return;
    }
    if (changed().empty()) {
      EXPECT_FALSE(fs::exists("recover-work")) << out;
      ++asbefore[fault];
      return;
    }
    // The rebuild went in, but the check after it met the fault: the
    // failure is reported, the files are the whole result.
    ASSERT_TRUE(sound(&got)) << "a failed recover leaves the files as they were or the whole rebuild: "
                             << changed() << out;
    EXPECT_TRUE(got == want) << got.size() << " companies: " << out;
    EXPECT_NE(out.find("still fails the check"), std::string::npos) << out;
    ++checkfailed[fault];
  };
  EXPECT_GT(overeveryfault(run, outcome), 100);
  for (Fault f : everyfault()) {
    const char* n = faultname(f);
    std::printf("recover %-13s %4ld failed calls: %4ld left the files as they were, %4ld the whole rebuild "
                "(%ld of them said failed by the check after it), %4ld finished by the next recover\n",
                n, asbefore[n] + whole[n] + checkfailed[n] + finished[n], asbefore[n], whole[n] + checkfailed[n],
                checkfailed[n], finished[n]);
  }
}

// A settings file cut short beside a sound database: recover rebuilds it.
// After every failure the file holds the old bytes or the whole new block.
TEST_F(SwapFaults, RecoverLeavesTheOldSettingsFileOrTheWholeNewOne) {
  ASSERT_NO_FATAL_FAILURE(installhere());
  SettingsHeader named;
  settingsdefaults(named);
  std::strcpy(named.codenames[0], "Buyers");
  const std::string cut = std::string(reinterpret_cast<const char*>(&named), sizeof named).substr(0, 559);
  writebytes("veldrix.hdr", cut);
  for (const char* f : kFiles) pristine[f] = slurp(f);

  std::map<std::string, long> asbefore, rebuilt;
  vxtest::FaultRun run;
  std::string out;
  run.setup = [&] { putback(); };
  run.op = [&] { return tool("recover", &out); };
  auto outcome = [&](bool ok, const char* fault) {
    const std::string now = slurp("veldrix.hdr");
    if (now == cut) {
      EXPECT_FALSE(ok) << out;
      ++asbefore[fault];
      return;
    }
    SettingsHeader got;
    ASSERT_EQ(settingsload("veldrix.hdr", &got), 1) << "neither the old file nor a whole new one: " << out;
    EXPECT_EQ(now.size(), sizeof got);
    EXPECT_EQ(std::string(got.codenames[0]), "Buyers") << out;
    ++rebuilt[fault];
  };
  EXPECT_GT(overeveryfault(run, outcome), 20);
  for (Fault f : everyfault())
    std::printf("settings %-13s %4ld failed calls: %4ld left the old file, %4ld the new one\n", faultname(f),
                asbefore[faultname(f)] + rebuilt[faultname(f)], asbefore[faultname(f)], rebuilt[faultname(f)]);
}

}  // namespace
