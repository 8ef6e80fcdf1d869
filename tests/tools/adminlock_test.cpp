// veldrix-admin's locks, with real second processes: every command that
// writes (init, reindex, recover, import) keeps out of a folder the program
// is running in or another command of the tool is working in, at once, with
// status 1, the line naming which, and not a byte changed; the readers
// (check, export, find) run beside each other but not beside a writer; and
// a lock left by a killed process goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "admin.h"
#include "common/admintool.h"
#include "common/tempdir.h"
#include "platform/scripted.h"
#include "storage/dblock.h"

namespace fs = std::filesystem;
using vxtest::slurp;

namespace vx {
namespace {

const char kRunning[] = "veldrix is already running in this folder";
const char kWorking[] = "another veldrix-admin is working in this folder";

// A process that holds locks on db until it is killed: made by fork, it
// signals through a pipe once what it was asked to take is held.
class Holder {
 public:
  // What: 'p' the program's exclusive locks (dbLock, as its start-up
  // takes them); 'w' a writing command of the tool; 'r' a reading one.
  Holder(const fs::path& db, char what) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(p[0]);
      if (chdir(db.c_str()) != 0) _exit(2);
      const bool ok = what == 'p' ? dbLock("veldrix", true) == 1
                                  : admin::lockinstallation(what == 'w').empty();
      const char c = ok ? 'y' : 'n';
      if (write(p[1], &c, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(p[1]);
    char c = 0;
    held_ = pid_ > 0 && read(p[0], &c, 1) == 1 && c == 'y';
    close(p[0]);
  }
  ~Holder() { kill(); }
  bool held() const { return held_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

class AdminLock : public ::testing::Test {
 protected:
  void SetUp() override {
    setplatform(&plat_);
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxlck"));
    tmp_ = tmpdir_.path();
    bin_ = vxtest::adminbinary();
    ASSERT_TRUE(fs::exists(bin_)) << "build veldrix-admin first";
    db_ = tmp_ / "db";
    std::string out;
    ASSERT_EQ(tool("init --demo db", &out), 0) << out;
    std::ofstream(tmp_ / "in.csv") << "name,product\r\nLocked Out Co,Keys\r\n";
  }

  // Runs the tool in the temporary folder; standard output and error go
  // to *out.  Returns the exit status.
  int tool(const std::string& args, std::string* out) {
    vxtest::ToolRun r = vxtest::runadmin(tmp_, args, vxtest::Streams::Joined);
    *out = r.out;
    return r.status;
  }
  // Every file of the folder, names and bytes, in one string.
  std::string folderbytes() {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(db_)) {
      all += e.path().string() + "\n";
      if (e.is_regular_file()) all += slurp(e.path());
    }
    return all;
  }

  ScriptedPlatform plat_;
  vxtest::TempDir tmpdir_;
  fs::path tmp_, bin_, db_;
};

// The commands that write, and those that only read, on the folder db.
const char* const kWriters[] = {"reindex db", "recover db", "import --csv in.csv db"};
const char* const kReaders[] = {"check db", "export --csv db", "find Alder db", "agenda db", "export --ics db"};

TEST_F(AdminLock, NoCommandRunsBesideTheProgram) {
  Holder program(db_, 'p');
  ASSERT_TRUE(program.held());
  const std::string before = folderbytes();
  for (const char* const* set : {kWriters, kReaders}) {
    for (int i = 0; i < 3; ++i) {
      std::string out;
      const auto t0 = std::chrono::steady_clock::now();
      EXPECT_EQ(tool(set[i], &out), 1) << set[i];
      EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20)) << "it waited";
      EXPECT_NE(out.find(kRunning), std::string::npos) << set[i] << ": " << out;
      EXPECT_EQ(out.find("Alder"), std::string::npos) << set[i] << " read the files: " << out;
    }
  }
  EXPECT_EQ(folderbytes(), before);
  // The lock goes with the process.
  program.kill();
  std::string out;
  EXPECT_EQ(tool("import --csv in.csv db", &out), 0) << out;
  EXPECT_EQ(tool("find Locked db", &out), 0) << out;
  EXPECT_NE(out.find("Locked Out Co"), std::string::npos) << out;
}

TEST_F(AdminLock, AWriterKeepsEveryOtherCommandOut) {
  Holder writer(db_, 'w');
  ASSERT_TRUE(writer.held());
  const std::string before = folderbytes();
  for (const char* const* set : {kWriters, kReaders}) {
    for (int i = 0; i < 3; ++i) {
      std::string out;
      EXPECT_EQ(tool(set[i], &out), 1) << set[i];
      EXPECT_NE(out.find(kWorking), std::string::npos) << set[i] << ": " << out;
    }
  }
  // init on the same folder too, though it would refuse the files anyway:
  // it says another command holds the folder and leaves it as it was.
  std::string out;
  EXPECT_EQ(tool("init db", &out), 1);
  EXPECT_NE(out.find(kWorking), std::string::npos) << out;
  EXPECT_EQ(folderbytes(), before);
  writer.kill();
  EXPECT_EQ(tool("reindex db", &out), 0) << out;
}

TEST_F(AdminLock, ReadersRunTogetherButKeepWritersOut) {
  Holder reader(db_, 'r');
  ASSERT_TRUE(reader.held());
  const std::string before = folderbytes();
  std::string out;
  EXPECT_EQ(tool("check db", &out), 0) << out;
  EXPECT_EQ(tool("export --vcard db", &out), 0) << out;
  EXPECT_NE(out.find("BEGIN:VCARD"), std::string::npos);
  EXPECT_EQ(tool("find Alder db", &out), 0) << out;
  for (const char* w : kWriters) {
    EXPECT_EQ(tool(w, &out), 1) << w;
    EXPECT_NE(out.find(kWorking), std::string::npos) << w << ": " << out;
  }
  EXPECT_EQ(folderbytes(), before);
}

// The program started in a folder held by the tool names the tool, and
// one held by another copy of the program names the program: exit status 1
// and not a byte of the files changed either way.
TEST_F(AdminLock, TheProgramSaysWhoHoldsTheFiles) {
  const fs::path program = fs::path(VX_BINARY_DIR) / "veldrix";
  ASSERT_TRUE(fs::exists(program)) << "build veldrix first";
  struct Case {
    char holder;
    const char* says;
  } cases[] = {
      {'r', "veldrix-admin is working on the files here: start veldrix when it has finished\n"},
      {'w', "veldrix-admin is working on the files here: start veldrix when it has finished\n"},
      {'p', "veldrix is already running in this folder\n"},
  };
  const std::string before = folderbytes();
  for (const auto& c : cases) {
    Holder h(db_, c.holder);
    ASSERT_TRUE(h.held()) << c.holder;
    const std::string cmd = "cd '" + db_.string() + "' && TERM=xterm '" + program.string() + "' >'" +
                            (tmp_ / "out").string() + "' 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << c.holder;
    EXPECT_EQ(slurp(tmp_ / "out"), c.says) << c.holder;
  }
  EXPECT_EQ(folderbytes(), before);
}

// A real export of the built tool, stopped while it writes to a pipe no one
// reads, holds its shared lock all that time: an import is refused, a find
// runs beside it.
TEST_F(AdminLock, ARealExportHoldsItsLockWhileItRuns) {
  std::string out;
  // Enough companies for more than a pipe's buffer of vCards.
  std::string csv = "name,product,city\r\n";
  for (int i = 0; i < 1000; ++i) csv += "Bulk Company " + std::to_string(i) + ",Things,Lockport\r\n";
  std::ofstream(tmp_ / "bulk.csv") << csv;
  ASSERT_EQ(tool("import --csv bulk.csv db", &out), 0) << out;

  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(p[1], STDOUT_FILENO);
    close(p[0]);
    close(p[1]);
    execl(bin_.c_str(), bin_.c_str(), "export", "--vcard", db_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  // Waits (bounded) until the export holds the folder: an exclusive try fails.
  auto folderbusy = [&] {
    const int fd = open(db_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return busy;
  };
  bool busy = false;
  for (int i = 0; i < 300 && !(busy = folderbusy()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(busy) << "the export never took its lock";
  // It cannot have finished: nothing read its output yet.
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the export ended before its output was read";

  EXPECT_EQ(tool("import --csv in.csv db", &out), 1);
  EXPECT_NE(out.find(kWorking), std::string::npos) << out;
  EXPECT_EQ(tool("find Bulk db", &out), 0) << out;
  EXPECT_NE(out.find("1000 companies found"), std::string::npos) << out;

  // Read the export to its end; then the import goes in.
  std::string cards;
  char buf[65536];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) cards.append(buf, static_cast<size_t>(n));
  close(p[0]);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(cards.find("Bulk Company 999"), std::string::npos);
  EXPECT_EQ(tool("import --csv in.csv db", &out), 0) << out;
}

}  // namespace
}  // namespace vx
