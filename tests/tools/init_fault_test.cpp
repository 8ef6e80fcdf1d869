// veldrix-admin init run in-process under failing file calls: every open,
// read, write, sync, close, directory sync and new folder of an init fails
// once in turn.  Each failure ends init with status 1 and a "veldrix-admin init: " line
// saying what failed, and leaves no file behind: the directory is gone or
// empty, so a later init makes a sound installation there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin.h"
#include "adminplatform.h"
#include "common/faultfs.h"
#include "common/faultrun.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

struct InitRun {
  int status = -1;
  std::string out, err;
};

class InitFaults : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  vxtest::TempWorkDir tmp;
  PosixFileSys posix{false};
  FaultFileSys faulty{posix};

  void SetUp() override {
    vxtest::startonmonday(plat, 9);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxinitf"));
    setfilesys(&faulty);
  }
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    tmp.leave();
  }

  // Runs init with args as veldrix-admin would, its output captured.  The
  // storage engine ends the run when it cannot create the database: here
  // the platform throws instead, and the tool's exit note is what the tool
  // would print on its way out.
  InitRun init(const std::vector<std::string>& args) {
    const fs::path here = fs::current_path();
    InitRun r;
    std::string note;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
      std::vector<std::string> words{"init"};
      words.insert(words.end(), args.begin(), args.end());
      r.status = admin::runadmin(words);
    } catch (const ScriptEnd& e) {
      r.status = e.status;
      if (e.status != 0 && !admin::adminplatform().exitnote().empty())
        note = admin::adminplatform().exitnote() + "\n";
    }
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr() + note;
    admin::adminplatform().setexitnote("");
    btAbandonAll();  // whatever a failed run left open
    fs::current_path(here);
    return r;
  }

  // veldrix-admin check of dir, its report kept out of the test's output;
  // back in the working directory afterwards.
  int check(const std::string& dir) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = admin::runadmin({"check", dir});
    const std::string report = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    fs::current_path(tmp.path());
    EXPECT_EQ(status, admin::kDone) << report;
    return status;
  }

  // Names of what is in the directory (none when it does not exist).
  static std::vector<std::string> listing(const fs::path& d) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec)) names.push_back(e.path().filename().string());
    return names;
  }

  static std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
  }

  // The fault run of init with args over the new directory "db/new"
  // (made by init); returns the runs that met each of faults.
  std::vector<long> runinit(const std::vector<std::string>& args, std::initializer_list<Fault> faults) {
    const std::string dir = "db/new";
    vxtest::FaultRun run;
    InitRun last;
    run.setup = [&] { fs::remove_all("db"); };
    run.op = [&] {
      last = init(args);
      return last.status == admin::kDone;
    };
    run.failed = [&](bool ok) {
      if (ok) {
        // A fault the tool got past (a failed read of a shipped file it
        // did not need, say) must still give a sound installation.
        check(dir);
        return;
      }
      EXPECT_EQ(last.status, admin::kFailed);
      EXPECT_EQ(last.err.rfind("veldrix-admin init: ", 0), 0u) << last.err;
      EXPECT_EQ(last.err.find("warning"), std::string::npos) << last.err;
      EXPECT_EQ(last.err.find("could not remove"), std::string::npos) << last.err;
      EXPECT_EQ(last.out.find("created"), std::string::npos) << last.out;
      EXPECT_EQ(joined(listing(dir)), "") << "a failed init leaves no file behind; " << last.err;
      // A later init is not refused and makes a sound installation.
      faulty.disarm();
      const InitRun again = init(args);
      EXPECT_EQ(again.status, admin::kDone) << again.err;
      check(dir);
    };
    run.clean = [&](bool ok) {
      EXPECT_TRUE(ok) << last.err;
      EXPECT_NE(last.out.find("created veldrix.hdr"), std::string::npos) << last.out;
    };
    std::vector<long> met;
    for (Fault f : faults) met.push_back(vxtest::faultrun(faulty, f, run));
    return met;
  }
};

TEST_F(InitFaults, EveryFailedStepOfInitIsTakenBack) {
  const std::initializer_list<Fault> faults = {
      Fault::OpenError,  Fault::ShortWrite,   Fault::DiskFull,    Fault::ReadError,  Fault::SyncError,
      Fault::CloseError, Fault::SyncDirError, Fault::RenameError, Fault::TruncateError, Fault::MakeDirError};
  const std::vector<long> met = runinit({"db/new"}, faults);
  size_t i = 0;
  for (Fault f : faults) {
    const long n = met[i++];
    if (f == Fault::RenameError || f == Fault::TruncateError) continue;  // init makes no such call
    EXPECT_GT(n, 0) << faultname(f) << " was never met";
  }
}

TEST_F(InitFaults, EveryFailedStepOfADemoInitIsTakenBack) {
  const std::initializer_list<Fault> faults = {Fault::OpenError, Fault::DiskFull, Fault::SyncError,
                                               Fault::CloseError};
  const std::vector<long> met = runinit({"--demo", "db/new"}, faults);
  for (size_t i = 0; i < met.size(); ++i) EXPECT_GT(met[i], 0) << i;
}

}  // namespace
}  // namespace vx
