// Starting, watching and stopping outside commands (see command.h).
//
// posix_spawnp starts the child, so a failed exec (not found, not
// executable) comes back as the spawn's own result instead of a child that
// exits 127.  The child's standard error is a non-blocking pipe that is
// read whenever the command is looked at.
#include "platform/command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace vx {

namespace {

constexpr int kSliceMs = 10;

// The result of a reaped child's wait status.
void fromstatus(int st, CommandResult& r) {
  if (WIFEXITED(st)) {
    r.outcome = CommandResult::exited;
    r.code = WEXITSTATUS(st);
  } else {
    r.outcome = CommandResult::signalled;
    r.code = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  }
}

// waitpid, again after a signal.
pid_t reap(pid_t pid, int* st, int flags) {
  pid_t w;
  do {
    w = waitpid(pid, st, flags);
  } while (w < 0 && errno == EINTR);
  return w;
}

}  // namespace

CommandProcess::~CommandProcess() {
  CommandResult ignored;
  stop(CommandResult::stopped, ignored);
}

bool CommandProcess::start(const std::vector<std::string>& argv, int input, CommandResult& r) {
  if (running()) {
    CommandResult ignored;
    stop(CommandResult::stopped, ignored);
  }
  r = CommandResult{};
  err_.clear();
  errline_ = false;
  if (argv.empty()) {
    r.code = EINVAL;
    return false;
  }
  int errpipe[2];
  if (pipe2(errpipe, O_CLOEXEC) != 0) {
    r.code = errno;
    return false;
  }
  fcntl(errpipe[0], F_SETFL, O_NONBLOCK);

  posix_spawn_file_actions_t fa;
  posix_spawnattr_t sa;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&sa);
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&fa, input, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, errpipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&fa, STDERR_FILENO + 1);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigmask(&sa, &none);
  posix_spawnattr_setsigdefault(&sa, &defaults);
  posix_spawnattr_setpgroup(&sa, 0);
  posix_spawnattr_setflags(&sa, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                    POSIX_SPAWN_SETPGROUP);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa, &sa, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&sa);
  ::close(errpipe[1]);
  if (rc != 0) {
    ::close(errpipe[0]);
    r.code = rc;
    return false;
  }
  pid_ = pid;
  errfd_ = errpipe[0];
  return true;
}

void CommandProcess::readerr() {
  if (errfd_ < 0) return;
  char buf[512];
  for (;;) {
    const ssize_t n = read(errfd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n && !errline_; ++i) {
      const unsigned char c = static_cast<unsigned char>(buf[i]);
      if (c == '\n') {
        errline_ = true;
      } else if (c != '\r') {
        // Nothing of it may act on the screen: control bytes become blanks.
        err_.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
        if (err_.size() >= kCommandErrLine) errline_ = true;
      }
    }
  }
}

void CommandProcess::finish() {
  readerr();
  if (errfd_ >= 0) ::close(errfd_);
  errfd_ = -1;
  pid_ = -1;
}

bool CommandProcess::ended(CommandResult& r) {
  if (!running()) {
    r = CommandResult{};
    return true;
  }
  readerr();
  int st = 0;
  const pid_t w = reap(pid_, &st, WNOHANG);
  if (w == 0) return false;
  if (w == pid_) {
    fromstatus(st, r);
  } else {
    // Reaped elsewhere or gone: nothing more can be known of it.
    r.outcome = CommandResult::signalled;
    r.code = 0;
  }
  finish();
  r.errline = err_;
  return true;
}

void CommandProcess::stop(CommandResult::Outcome why, CommandResult& r) {
  if (!running()) return;
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  int st = 0;
  reap(pid_, &st, 0);
  finish();
  r.outcome = why;
  r.code = 0;
  r.errline = err_;
}

CommandResult commandrun(const std::vector<std::string>& argv, int input, long limitms) {
  using Clock = std::chrono::steady_clock;
  CommandResult r;
  CommandProcess proc;
  if (!proc.start(argv, input, r)) return r;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitms);
  while (!proc.ended(r)) {
    if (Clock::now() >= deadline) {
      proc.stop(CommandResult::timedout, r);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  return r;
}

namespace {

// A shell's note of where a failure was, before the failure itself:
// "sh: 1: ", "/bin/sh: 1: ", "sh: line 1: ".  Returns its length, or 0.
size_t shellprefix(const std::string& s) {
  const size_t colon = s.find(": ");
  if (colon == std::string::npos || colon < 2 || s.compare(colon - 2, 2, "sh") != 0) return 0;
  size_t at = colon + 2;
  if (s.compare(at, 5, "line ") == 0) at += 5;
  const size_t digits = at;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  if (at == digits || s.compare(at, 2, ": ") != 0) return 0;
  return at + 2;
}

}  // namespace

std::string commandreason(const CommandResult& r, const std::string& name) {
  if (r.ok()) return "";
  if (!r.errline.empty() && r.outcome != CommandResult::notrun) {
    const std::string line = r.errline.substr(shellprefix(r.errline));
    if (!line.empty()) return line;
  }
  switch (r.outcome) {
    case CommandResult::notrun:
      return name + ": " + std::strerror(r.code);
    case CommandResult::exited:
      return name + " ended with status " + std::to_string(r.code);
    case CommandResult::signalled:
      return name + " was killed by signal " + std::to_string(r.code);
    case CommandResult::timedout:
      return name + " did not finish in time";
    case CommandResult::stopped:
      return name + " was stopped";
  }
  return name + " failed";
}

}  // namespace vx
