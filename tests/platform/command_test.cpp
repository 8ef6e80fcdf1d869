// Outside commands run as real processes: small shell scripts note how
// they were called (arguments, where their streams lead, their signals),
// fail in the ways a command fails, hang, or chatter on standard error.
// The slice-by-slice wait (runcommand) runs on the scripted platform,
// whose commands are faked on its clock.
#include "platform/command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "platform/scripted.h"

namespace {

using Argv = std::vector<std::string>;
using vx::CommandResult;

class Command : public ::testing::Test {
 protected:
  vxtest::TempWorkDir dir;

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(dir.enter("vxcommand")); }
  void TearDown() override { dir.leave(); }

  std::string at(const std::string& name) const { return (dir.path() / name).string(); }

  // Writes a shell script and returns its full path.
  std::string script(const std::string& name, const std::string& body, bool executable = true) {
    const std::string path = at(name);
    std::ofstream f(path);
    f << "#!/bin/sh\n" << body;
    f.close();
    chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // One line each: the argument count, the arguments, where the three
  // standard streams lead, what standard input held; then noise.
  std::string recorder() {
    return script("rec",
                  "log=\"$(dirname \"$0\")/rec.log\"\n"
                  "echo \"$#\" > \"$log\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                  "for n in 0 1 2; do readlink /proc/$$/fd/$n | sed 's/:\\[.*//' >> \"$log\"; done\n"
                  "cat >> \"$log\"\n"
                  "echo noise; echo 'first trouble' >&2; echo 'second trouble' >&2\n");
  }
};

TEST_F(Command, ArgumentsReachTheProgramAsTheyAreAndNeverAShell) {
  const std::string arg = "5551234; touch pwned $(touch pwned2) `touch pwned3`";
  const CommandResult r = vx::commandrun({recorder(), arg, ""}, -1, 10000);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(read("rec.log"), "2\n" + arg + "\n\n/dev/null\n/dev/null\npipe\n");
  EXPECT_EQ(r.errline, "first trouble");
  for (const char* f : {"pwned", "pwned2", "pwned3"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / f)) << f;
}

TEST_F(Command, StandardInputComesFromTheGivenDescriptor) {
  {
    std::ofstream(at("job")) << "the job\n";
  }
  const int fd = open(at("job").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(vx::commandrun({recorder()}, fd, 10000).ok());
  EXPECT_EQ(read("rec.log"), "0\n" + at("job") + "\n/dev/null\npipe\nthe job\n");
  // The descriptor stays the caller's, open.
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  close(fd);
}

TEST_F(Command, TheChildStartsWithDefaultSignalsAndNothingOfOurs) {
  // Ours: SIGPIPE ignored, SIGUSR1 blocked, a descriptor left open.
  struct sigaction ign = {}, oldpipe = {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ign, &oldpipe);
  sigset_t usr1, oldmask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &oldmask);
  const int stray = open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  const std::string s = script("sig",
                               "d=\"$(dirname \"$0\")\"\n"
                               "[ -e /proc/$$/fd/$1 ] && echo leaked > \"$d/leak.log\"\n"
                               "cut -d' ' -f5 /proc/$$/stat > \"$d/pgid.log\"\n"
                               // The shell blocks signals for a moment while it waits
                               // for a child, so the masks are read by the program
                               // that replaces it, which holds them as they came.
                               "exec grep -E '^Sig(Ign|Blk):' /proc/self/status > \"$d/sig.log\"\n");
  const CommandResult r = vx::commandrun({s, std::to_string(stray)}, -1, 10000);
  sigprocmask(SIG_SETMASK, &oldmask, nullptr);
  sigaction(SIGPIPE, &oldpipe, nullptr);
  close(stray);
  EXPECT_TRUE(r.ok()) << r.errline;
  const std::string log = read("sig.log");
  // The mask of signals 1-31 in a /proc status line (the C library keeps
  // 32 and up for itself).
  auto low = [&](const std::string& field) -> unsigned long long {
    const size_t at = log.find(field + ":\t");
    if (at == std::string::npos) return ~0ull;
    return std::stoull(log.substr(at + field.size() + 2, 16), nullptr, 16) & 0x7FFFFFFFull;
  };
  EXPECT_EQ(low("SigIgn"), 0u) << log;
  EXPECT_EQ(low("SigBlk"), 0u) << log;
  EXPECT_FALSE(std::filesystem::exists(at("leak.log"))) << "a descriptor of ours reached it";
  // A process group of its own.
  const std::string pgid = read("pgid.log");
  EXPECT_NE(pgid, std::to_string(getpgrp()) + "\n");
}

TEST_F(Command, FailuresAreToldApart) {
  struct Case {
    Argv argv;
    CommandResult::Outcome outcome;
    int code;
    const char* errline;
  } cases[] = {
      {{at("missing")}, CommandResult::notrun, ENOENT, ""},
      {{"veldrix-no-such-command"}, CommandResult::notrun, ENOENT, ""},
      {{script("plain", "exit 0\n", false)}, CommandResult::notrun, EACCES, ""},
      {{script("fails", "echo 'fails: out of paper' >&2; exit 3\n")}, CommandResult::exited, 3,
       "fails: out of paper"},
      {{script("killed", "kill -9 $$\n")}, CommandResult::signalled, 9, ""},
      {{script("ok", "exit 0\n")}, CommandResult::exited, 0, ""},
      {{"/bin/sh", "-c", "veldrix-no-such-spooler"}, CommandResult::exited, 127, nullptr},
  };
  for (const Case& c : cases) {
    const CommandResult r = vx::commandrun(c.argv, -1, 10000);
    EXPECT_EQ(r.outcome, c.outcome) << c.argv[0];
    EXPECT_EQ(r.code, c.code) << c.argv[0];
    if (c.errline != nullptr) {
      EXPECT_EQ(r.errline, c.errline) << c.argv[0];
    }
    EXPECT_EQ(r.ok(), c.outcome == CommandResult::exited && c.code == 0) << c.argv[0];
  }
}

TEST_F(Command, AHangingCommandIsStoppedAtItsLimitWithItsWholeGroup) {
  const std::string s = script("hang",
                               "sleep 30 & echo $! > \"$(dirname \"$0\")/child.pid\"\n"
                               "echo 'waiting for the queue' >&2\n"
                               "wait\n");
  const auto start = std::chrono::steady_clock::now();
  const CommandResult r = vx::commandrun({s}, -1, 300);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  EXPECT_EQ(r.outcome, CommandResult::timedout);
  EXPECT_EQ(r.errline, "waiting for the queue");
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 5000);
  // The grandchild went with it (gone, or a zombie waiting for its reaper).
  const std::string pid = read("child.pid");
  ASSERT_FALSE(pid.empty());
  // SIGKILL reaches a process that is running on another core a moment
  // later, so its end is waited for (a few seconds at most).
  const std::string statpath = "/proc/" + pid.substr(0, pid.size() - 1) + "/stat";
  std::string fields;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    std::ifstream stat(statpath);
    fields.clear();
    std::getline(stat, fields);
    if (fields.empty() || fields.find(") Z") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  if (!fields.empty()) {
    EXPECT_NE(fields.find(") Z"), std::string::npos) << fields;
  }
}

TEST_F(Command, OnlyTheFirstLineOfALongErrorIsKeptAndTheChildNeverBlocks) {
  // A megabyte on standard error, far past a pipe's buffer, then a clean end.
  const std::string s =
      script("chatter", "printf 'bad\\033[2Jthing\\r\\n'; head -c 1000000 /dev/zero | tr '\\0' x\n"
                        "exit 0\n");
  CommandResult r = vx::commandrun({"/bin/sh", "-c", s + " >&2"}, -1, 10000);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.errline, "bad [2Jthing");  // no control byte reaches a screen
  const std::string longline = script("long", "head -c 5000 /dev/zero | tr '\\0' y >&2; exit 1\n");
  r = vx::commandrun({longline}, -1, 10000);
  EXPECT_EQ(r.outcome, CommandResult::exited);
  EXPECT_EQ(r.errline, std::string(vx::kCommandErrLine, 'y'));
}

TEST_F(Command, AProcessCanBeWatchedAndStoppedByHand) {
  vx::CommandProcess proc;
  CommandResult r;
  EXPECT_TRUE(proc.ended(r));  // nothing started
  EXPECT_EQ(r.outcome, CommandResult::notrun);
  ASSERT_TRUE(proc.start({"sleep", "30"}, -1, r));
  EXPECT_TRUE(proc.running());
  EXPECT_FALSE(proc.ended(r));
  proc.stop(CommandResult::stopped, r);
  EXPECT_EQ(r.outcome, CommandResult::stopped);
  EXPECT_FALSE(proc.running());
  EXPECT_FALSE(proc.start({at("missing")}, -1, r));
  EXPECT_EQ(r.outcome, CommandResult::notrun);
  EXPECT_EQ(r.code, ENOENT);
  EXPECT_FALSE(proc.running());
}

TEST(CommandReason, OneLineForEveryEnd) {
  auto result = [](CommandResult::Outcome o, int code, const char* err) {
    CommandResult r;
    r.outcome = o;
    r.code = code;
    r.errline = err;
    return r;
  };
  struct Case {
    CommandResult r;
    const char* reason;
  } cases[] = {
      {result(CommandResult::exited, 0, "a warning"), ""},
      {result(CommandResult::exited, 1, "lp: Error - no default destination available"),
       "lp: Error - no default destination available"},
      {result(CommandResult::exited, 127, "sh: 1: lp: not found"), "lp: not found"},
      {result(CommandResult::exited, 127, "/bin/sh: 1: lp: not found"), "lp: not found"},
      {result(CommandResult::exited, 127, "sh: line 1: lp: command not found"), "lp: command not found"},
      {result(CommandResult::exited, 2, "shelf: 1: keeps its words"), "shelf: 1: keeps its words"},
      {result(CommandResult::exited, 1, ""), "lp ended with status 1"},
      {result(CommandResult::signalled, 9, ""), "lp was killed by signal 9"},
      {result(CommandResult::timedout, 0, ""), "lp did not finish in time"},
      {result(CommandResult::stopped, 0, ""), "lp was stopped"},
      {result(CommandResult::notrun, ENOENT, ""), "lp: No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::commandreason(c.r, "lp"), c.reason) << c.reason;
}

// runcommand's wait, on the scripted platform's clock.
class CommandWait : public ::testing::Test {
 protected:
  vx::ScriptedPlatform p;
  void SetUp() override {
    vx::setplatform(&p);
    p.setclock(1987, 1, 5, 9 * 3600);
  }
  void TearDown() override { vx::setplatform(nullptr); }
  static CommandResult exited(int code) {
    CommandResult r;
    r.outcome = CommandResult::exited;
    r.code = code;
    return r;
  }
};

TEST_F(CommandWait, ServesTheCallerUntilTheCommandEnds) {
  p.scriptcommand(exited(4), 2.0);
  int slices = 0;
  const CommandResult r = vx::runcommand({"dial", "555"}, 182, [&] {
    ++slices;
    return true;
  });
  EXPECT_EQ(r.outcome, CommandResult::exited);
  EXPECT_EQ(r.code, 4);
  // Two seconds of ticks, each followed by a turn of the caller.
  EXPECT_GE(slices, 36);
  EXPECT_LE(slices, 38);
  EXPECT_EQ(p.commands(), (std::vector<Argv>{{"dial", "555"}}));
  EXPECT_EQ(p.commandstops(), 0);
}

TEST_F(CommandWait, StopsAtTheLimitOrWhenTheCallerSaysSo) {
  p.scriptcommand(exited(0), 60.0);
  int slices = 0;
  CommandResult r = vx::runcommand({"dial"}, 182, [&] {
    ++slices;
    return true;
  });
  EXPECT_EQ(r.outcome, CommandResult::timedout);
  EXPECT_EQ(slices, 182);
  EXPECT_GE(p.now().seconds, 9 * 3600 + 9);
  EXPECT_LE(p.now().seconds, 9 * 3600 + 10);
  EXPECT_EQ(p.commandstops(), 1);

  p.scriptcommand(exited(0), 60.0);
  slices = 0;
  r = vx::runcommand({"dial"}, 182, [&] { return ++slices < 5; });
  EXPECT_EQ(r.outcome, CommandResult::stopped);
  EXPECT_EQ(slices, 5);
  EXPECT_EQ(p.commandstops(), 2);
}

TEST_F(CommandWait, ACommandThatCannotStartIsSaidAtOnce) {
  CommandResult refused;
  refused.outcome = CommandResult::notrun;
  refused.code = ENOENT;
  p.scriptcommand(refused);
  bool called = false;
  const CommandResult r = vx::runcommand({"nothing"}, 182, [&] { return called = true; });
  EXPECT_EQ(r.outcome, CommandResult::notrun);
  EXPECT_EQ(r.code, ENOENT);
  EXPECT_FALSE(called);
}

}  // namespace
