// veldrix-admin check as the built binary: it changes no byte of what it
// checks, sound or damaged; it reports settings values the parameter pages
// would not accept and bytes after a database file's last whole block; it
// keeps out of a folder whose program is running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/admintool.h"
#include "common/tempdir.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "storage/dblock.h"

namespace fs = std::filesystem;
using vxtest::slurp;

namespace vx {
namespace {

// Overwrites bytes in place: opening for both reading and writing neither truncates nor creates
// the file, so the bytes around the patch stay as they were.
void patch(const fs::path& p, long offset, const std::string& bytes) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const char* const kFive[] = {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};

class CheckGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    setplatform(&plat_);
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxchk"));
    tmp_ = tmpdir_.path();
    bin_ = vxtest::adminbinary();
    ASSERT_TRUE(fs::exists(bin_)) << "build veldrix-admin first";
    dir_ = tmp_ / "db";
    ASSERT_EQ(tool("init --demo db", &out_), 0) << out_;
  }

  // Runs the tool in the temporary folder; standard output and error go
  // to *out.  Returns the exit status.
  int tool(const std::string& args, std::string* out) {
    vxtest::ToolRun r = vxtest::runadmin(tmp_, args, vxtest::Streams::Joined);
    *out = r.out;
    return r.status;
  }
  // The bytes of every file of the installation, in one string.
  std::string allbytes() {
    std::string all;
    for (const char* f : kFive) all += std::string(f) + "\n" + slurp(dir_ / f);
    return all;
  }

  ScriptedPlatform plat_;
  vxtest::TempDir tmpdir_;
  fs::path tmp_, bin_, dir_;
  std::string out_;
};

TEST_F(CheckGuard, CheckChangesNoByteSoundOrDamaged) {
  struct Case {
    const char* what;
    void (*damage)(const fs::path&);
    int status;
  } cases[] = {
      {"sound", [](const fs::path&) {}, 0},
      // The file name kept in an index header (bytes 0-63).
      {"a damaged path field", [](const fs::path& d) { patch(d / "veldrix.nx1", 0, "garbage/name"); }, 0},
      {"a key count that disagrees",
       [](const fs::path& d) { patch(d / "veldrix.nx2", 81, std::string("\1\0\0\0", 4)); }, 1},
      {"a record changed behind the index",
       [](const fs::path& d) { patch(d / "veldrix.dt", 157 + 2103 * 3, "Zzzz"); }, 1},
      {"the update flag left set",
       [](const fs::path& d) { patch(d / "veldrix.nx0", 89, std::string("\1\0", 2)); }, 1},
  };
  // Each case starts from this copy, so damages don't add up. The folder is removed first because
  // fs::copy fails on files that already exist.
  const fs::path pristine = tmp_ / "pristine";
  fs::copy(dir_, pristine);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::copy(pristine, dir_);
    c.damage(dir_);
    // Taken after the damage: check must leave even the damaged bytes alone, not repair them.
    const std::string before = allbytes();
    std::string out;
    EXPECT_EQ(tool("check db", &out), c.status) << out;
    // Compared inside EXPECT_TRUE so that a failure doesn't print whole binary files.
    EXPECT_TRUE(allbytes() == before) << "check wrote to the files\n" << out;
  }
}

TEST_F(CheckGuard, SettingsOutsideThePagesRangesAreReported) {
  SettingsHeader s;
  std::string hdr = slurp(dir_ / "veldrix.hdr");
  // The sizes must agree before the bytes are copied over the struct.
  ASSERT_EQ(hdr.size(), sizeof s);
  std::memcpy(&s, hdr.data(), sizeof s);
  s.syncfreq = -5;
  s.margin = 31;
  s.lptport = 0;
  s.modemport = 6;
  s.bells = 2;
  s.tone = 7;
  // Fills the slot to its last byte, leaving no terminator.
  std::memset(s.defcity, 'X', sizeof s.defcity);
  // The temporary stream closes at the end of this statement, so the header is on disk before the
  // tool reads it.
  std::ofstream(dir_ / "veldrix.hdr", std::ios::binary).write(reinterpret_cast<char*>(&s), sizeof s);
  std::string out;
  EXPECT_EQ(tool("check db", &out), 1);
  for (const char* line : {"veldrix.hdr: sync frequency -5 is outside 1-20\n",
                           "veldrix.hdr: printer margin 31 is outside 0-30\n",
                           "veldrix.hdr: printer port 0 is outside 1-3\n",
                           "veldrix.hdr: modem port 6 is outside 0-5\n",
                           "veldrix.hdr: error bells 2 is outside 0-1\n",
                           "veldrix.hdr: tone dialing 7 is outside 0-1\n",
                           "veldrix.hdr: default city does not end within its slot\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(out.find("all files sound"), std::string::npos);
}

TEST_F(CheckGuard, BytesAfterTheLastWholeBlockAreReported) {
  {
    // The inner block closes the stream, which flushes the 186 bytes before check runs.
    std::ofstream f(dir_ / "veldrix.dt", std::ios::binary | std::ios::app);
    f << std::string(186, 'p');
  }
  std::string out;
  EXPECT_EQ(tool("check db", &out), 1);
  EXPECT_NE(out.find("veldrix.dt: 186 bytes after the last whole block\n"), std::string::npos) << out;
}

TEST_F(CheckGuard, CheckKeepsOutOfAFolderInUse) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(p[0]);
    if (chdir(dir_.c_str()) != 0) _exit(2);
    char ok = dbLock("veldrix", true) ? 'y' : 'n';
    if (write(p[1], &ok, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(p[1]);
  char ok = 0;
  ASSERT_EQ(read(p[0], &ok, 1), 1);
  close(p[0]);
  ASSERT_EQ(ok, 'y');
  std::string out;
  EXPECT_EQ(tool("check db", &out), 1);
  EXPECT_EQ(out, "veldrix-admin check: veldrix is already running in this folder\n");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(tool("check db", &out), 0) << out;
}

}  // namespace
}  // namespace vx
