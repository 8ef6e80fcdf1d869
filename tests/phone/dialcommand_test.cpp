// The operator's dial command, run as a real process: a stand-in script
// records how it was called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/tempdir.h"
#include "phone/phone.h"

namespace {

class DialCommandTest : public ::testing::Test {
 protected:
  vxtest::TempWorkDir dir;

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(dir.enter("vxdialcmd")); }
  void TearDown() override { dir.leave(); }

  // Writes an executable shell script and returns its full path.
  std::string script(const std::string& name, const std::string& body, bool executable = true) {
    const std::string path = (dir.path() / name).string();
    std::ofstream f(path);
    f << "#!/bin/sh\n" << body;
    // Closed before the script is run: the text may still sit in the stream's buffer, and Linux
    // refuses to execute a file that is open for writing.
    f.close();
    // 0644 gives a file that exists but may not be executed, which the failure test needs to get
    // EACCES instead of ENOENT.
    chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
  }
  // The log's place is worked out from $0, so it lands beside the script, where log() looks for
  // it.
  std::string recorder() {
    // One line each: the argument count, the arguments, where the three
    // standard streams lead; then noise on stdout and stderr.
    return script("dialer",
                  "log=\"$(dirname \"$0\")/dial.log\"\n"
                  "echo \"$#\" > \"$log\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                  "s0=$(readlink /proc/$$/fd/0); s1=$(readlink /proc/$$/fd/1)\n"
                  "s2=$(readlink /proc/$$/fd/2)\n"
                  "printf '%s\\n' \"$s0\" \"$s1\" \"$s2\" >> \"$log\"\n"
                  "echo noise; echo noise >&2\n");
  }
  std::string log() {
    std::ifstream f(dir.path() / "dial.log");
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
};

TEST_F(DialCommandTest, RunsWithTheDialStringAsItsOneArgumentOffTheScreen) {
  int status = -1;
  EXPECT_EQ(vx::dialcommand(recorder().c_str(), "15055551234", &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log(), "1\n15055551234\n/dev/null\n/dev/null\n/dev/null\n");
}

TEST_F(DialCommandTest, TheArgumentNeverReachesAShell) {
  const std::string arg = "5551234; touch pwned $(touch pwned2) `touch pwned3`";
  EXPECT_EQ(vx::dialcommand(recorder().c_str(), arg.c_str()), 0);
  // The text arrives unchanged as one argument. A shell in between would have split it at the
  // semicolon and run the three touch commands.
  EXPECT_EQ(log(), "1\n" + arg + "\n/dev/null\n/dev/null\n/dev/null\n");
  for (const char* f : {"pwned", "pwned2", "pwned3"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / f)) << f;
}

// 1 means the command could not be started and status holds the errno; 2 means it started but
// failed, and status holds its exit code.
TEST_F(DialCommandTest, FailuresAreToldApart) {
  int status = 0;
  EXPECT_EQ(vx::dialcommand((dir.path() / "missing").c_str(), "1", &status), 1);
  EXPECT_EQ(status, ENOENT);
  EXPECT_EQ(vx::dialcommand("veldrix-no-such-dial-command", "1", &status), 1);
  EXPECT_EQ(status, ENOENT);
  EXPECT_EQ(vx::dialcommand(script("plain", "exit 0\n", false).c_str(), "1", &status), 1);
  EXPECT_EQ(status, EACCES);
  EXPECT_EQ(vx::dialcommand(script("fails", "exit 3\n").c_str(), "1", &status), 2);
  EXPECT_EQ(status, 3);
  // A process ended by a signal has no exit code of its own, so status is not checked here.
  EXPECT_EQ(vx::dialcommand(script("killed", "kill -9 $$\n").c_str(), "1", &status), 2);
  EXPECT_EQ(vx::dialcommand(script("ok", "exit 0\n").c_str(), "1", &status), 0);
}

}  // namespace
