// The start-up open on real files in a temporary directory: each fatal case
// prints its lines and ends with status 1 before the screen is touched; a
// good set of files opens, the settings reach the console, and closebase
// leaves the files clean.  Also the file open's flag combinations.
#include "shell/startopen.h"
#include "company/companydb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

class StartOpen : public ::testing::Test {
 public:
  void SetUp() override {
    setplatform(&plat_);
    plat_.setclock(1988, 1, 23, 9 * 3600);
    ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxopen"));
    settingsdefaults(hdr_);
  }
  void TearDown() override {
    closebase();
    tmp_.leave();
  }
  void writehdr(size_t size) {
    std::vector<char> bytes(size, 0);
    if (size > 0) std::memcpy(bytes.data(), &hdr_, std::min(size, sizeof hdr_));
    std::ofstream("veldrix.hdr", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  }
  void makefiles() {
    ASSERT_EQ(companycreate("veldrix"), 1);
    writehdr(kSettingsSize);
  }
  // Every file of the folder and its bytes.
  std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(tmp_.path())) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  // Runs openbase; returns the exit status, or -1 when it returned.
  int run() {
    try {
      openbase("veldrix");
      return -1;
    } catch (const ScriptEnd& e) {
      EXPECT_TRUE(e.exited);
      return e.status;
    }
  }
  ScriptedPlatform plat_;
  vxtest::TempWorkDir tmp_;
  SettingsHeader hdr_;
};

TEST_F(StartOpen, EachDamagedOrMissingFileEndsTheRunWithItsLines) {
  struct Case {
    const char* what;
    void (*prepare)(StartOpen&);
    const char* out;
  } cases[] = {
      {"no settings file", [](StartOpen& t) { ASSERT_EQ(companycreate("veldrix"), 1); (void)t; },
       "can't open veldrix.hdr\n"
       "veldrix.hdr: No such file or directory\n"
       "VELDRIX expects to see the following files:\n"
       "    veldrix.hdr\n"
       "    veldrix.dt\n"
       "    veldrix.nx0\n"
       "    veldrix.nx1\n"
       "    veldrix.nx2\n\n"
       "\"veldrix-admin init\" makes them here (--demo adds sample companies)\n"},
      // One that is there but cannot be opened: init would not touch it.
      {"settings file a link to itself", [](StartOpen& t) {
         ASSERT_EQ(companycreate("veldrix"), 1);
         fs::create_symlink("veldrix.hdr", "veldrix.hdr");
         (void)t;
       },
       "can't open veldrix.hdr\n"
       "veldrix.hdr: Too many levels of symbolic links\n"
       "VELDRIX expects to see the following files:\n"
       "    veldrix.hdr\n"
       "    veldrix.dt\n"
       "    veldrix.nx0\n"
       "    veldrix.nx1\n"
       "    veldrix.nx2\n\n"},
      {"559 bytes", [](StartOpen& t) { ASSERT_EQ(companycreate("veldrix"), 1); t.writehdr(559); },
       "can't read veldrix.hdr - file corrupted, use backup data\n"},
      {"empty settings file", [](StartOpen& t) { t.writehdr(0); },
       "can't read veldrix.hdr - file corrupted, use backup data\n"},
      {"version 4362", [](StartOpen& t) {
         ASSERT_EQ(companycreate("veldrix"), 1);
         t.hdr_.version = 4362;  // bytes 0x0A 0x11
         t.writehdr(kSettingsSize);
       },
       "wrong data file version - use convert pgm\n"},
      {"no record file", [](StartOpen& t) {
         t.makefiles();
         fs::remove("veldrix.dt");
       },
       "can't open veldrix - file corrupted, use backup data\n"
       "veldrix.dt: No such file or directory\n"
                 "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n"},
      {"no third index", [](StartOpen& t) {
         t.makefiles();
         fs::remove("veldrix.nx2");
       },
       "can't open veldrix - file corrupted, use backup data\n"
       "veldrix.nx2: No such file or directory\n"
                 "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n"},
      {"records longer than a company", [](StartOpen& t) {
         const KeyDef keys[2] = {{0, 20}, {-1, 0}};
         ASSERT_EQ(btCreate("veldrix", 4000, keys, 0), 1);
         t.writehdr(kSettingsSize);
       },
       "can't open veldrix - file corrupted, use backup data\n"
       "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(tmp_.path())) fs::remove_all(e.path());
    plat_ = ScriptedPlatform();
    plat_.setclock(1988, 1, 23, 9 * 3600);
    settingsdefaults(hdr_);
    c.prepare(*this);
    // The files are made under the name they are opened under: the path
    // fields are patched so that a write of the headers shows.
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
      if (fs::exists(f)) {
        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(0);
        io.write("elsewhere/", 10);
      }
    const std::map<std::string, std::string> before = contents();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(contents(), before) << "a refused start writes nothing";
    EXPECT_EQ(plat_.out(), c.out);
    EXPECT_FALSE(plat_.consoleisopen());
    EXPECT_TRUE(plat_.puts().empty());
    EXPECT_EQ(plat_.presents(), 0);
    EXPECT_EQ(settingsfile, -1) << "the settings file is closed again";
    EXPECT_EQ(dbhandle, 0);
  }
}

TEST_F(StartOpen, ADatabaseLeftUnsyncedIsRefused) {
  makefiles();
  // A run that changed the database and died before it could close it.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ScriptedPlatform child;
    setplatform(&child);
    DbHandle h = btOpen("veldrix");
    CompanyRecord r;
    companyclear(r);
    std::strcpy(r.name, "Lost Lake Canning");
    std::strcpy(r.product, "Canned fish");
    _exit(h > 0 && btAdd(h, &r) == 1 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(run(), 1);
  EXPECT_EQ(plat_.out(),
            "can't open veldrix - file corrupted, use backup data\n"
            "veldrix.dt: left unsynced by a run that did not end\n"
            "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n");
  EXPECT_TRUE(plat_.puts().empty());
}

TEST_F(StartOpen, GoodFilesOpenAndTheSettingsReachTheConsole) {
  hdr_.bells = 0;
  hdr_.mono = 1;
  makefiles();
  curindex = 2;
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(plat_.out(), "");
  EXPECT_GT(dbhandle, 0);
  EXPECT_EQ(curindex, 0);
  EXPECT_EQ(btCount(dbhandle), 0);
  EXPECT_GE(settingsfile, 0);
  EXPECT_EQ(std::memcmp(&settings, &hdr_, sizeof hdr_), 0);
  EXPECT_EQ(today(), datemake(88, 1, 23));
  EXPECT_TRUE(plat_.puts().empty());

  ttybell();
  EXPECT_TRUE(plat_.tones().empty()) << "bells are off";
  ttyvideo();
  EXPECT_TRUE(colourmono());

  // The parameter pages change the block and apply it again.
  settings.bells = 1;
  settings.mono = 0;
  settingsapply();
  ttybell();
  ASSERT_EQ(plat_.tones().size(), 1u);
  EXPECT_EQ(plat_.tones()[0].divisor, 18000u);
  ttyvideo();
  EXPECT_FALSE(colourmono());
}

TEST_F(StartOpen, ALongerSettingsFileIsAccepted) {
  makefiles();
  writehdr(kSettingsSize + 100);
  EXPECT_EQ(run(), -1);
  EXPECT_GT(dbhandle, 0);
}

TEST_F(StartOpen, CloseBaseLeavesCleanFilesAndMayBeRepeated) {
  makefiles();
  ASSERT_EQ(run(), -1);
  CompanyRecord r;
  companyclear(r);
  std::strcpy(r.name, "Quarry Road Bakery");
  std::strcpy(r.product, "Bread");
  ASSERT_EQ(btAdd(dbhandle, &r), 1);
  strcpy(settings.codenames[0], "Customer");
  ASSERT_EQ(settingssave(), 1);
  closebase();
  EXPECT_EQ(dbhandle, 0);
  EXPECT_EQ(settingsfile, -1);
  closebase();

  // The next start finds everything as it was left.
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(btCount(dbhandle), 1);
  EXPECT_EQ(codename(0), "Customer");
  EXPECT_EQ(btCheck(dbhandle), "");
}

}  // namespace vx
}  // namespace
