// Running an outside program on the real machine: the one place that
// starts processes (the print spooler and the dial command use it, through
// the platform; nothing above src/platform forks or execs).
//
// A command is an argument vector.  argv[0] is the program, looked up on
// PATH unless it holds a '/'; the rest are its arguments, passed as they
// are, so no argument can change what is run.  (A spooler command line the
// operator configured is run by giving it to /bin/sh -c as one argument:
// running that line is the job.)
//
// The child process gets:
//   standard input   the descriptor the caller gives, or /dev/null;
//   standard output  /dev/null (it must never write over the screen);
//   standard error   a pipe: the first line is kept for the result, the
//                    rest is read and dropped, so the child never blocks;
//   an empty signal mask and the default action of every signal (ours
//   ignores SIGPIPE and catches the end-of-session signals);
//   a process group of its own, so that stopping it ends a whole pipeline
//   ("cat > out.txt" under sh) and a key typed at the terminal reaches
//   only us;
//   no other descriptor of ours.
//
// Times are milliseconds of the steady clock.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

// One command started and not yet reaped.  Not copyable; destroying one
// that still runs stops it.
class CommandProcess {
 public:
  CommandProcess() = default;
  ~CommandProcess();
  CommandProcess(const CommandProcess&) = delete;
  CommandProcess& operator=(const CommandProcess&) = delete;

  // Starts argv with standard input from input (-1: /dev/null).  A command
  // still running is stopped first.  Returns true when it runs; false with
  // r.outcome notrun and r.code the errno when it could not be started
  // (ENOENT not found, EACCES not executable, EAGAIN no process, ...).
  // input is not closed or moved.  REQUIRES: argv is not empty.
  bool start(const std::vector<std::string>& argv, int input, CommandResult& r);

  // Does not wait.  Reads what the command wrote to standard error so far;
  // once it has ended, reaps it and returns true with r filled (exited with
  // the status, or signalled with the signal).  False while it runs.  With
  // nothing started: true, r.outcome notrun, r.code 0.
  bool ended(CommandResult& r);

  // Kills the command's process group, reaps the command and fills r with
  // outcome why and the error line read so far.  Nothing happens (r kept)
  // when no command runs.
  void stop(CommandResult::Outcome why, CommandResult& r);

  bool running() const { return pid_ > 0; }

 private:
  void readerr();
  void finish();

  pid_t pid_ = -1;
  int errfd_ = -1;      // our end of the child's standard error
  std::string err_;     // what of its first line has come
  bool errline_ = false;  // the first line is complete (or long enough)
};

// Runs argv (as CommandProcess::start) to its end, waiting at most limitms;
// past the limit it is stopped and the outcome is timedout.  Blocks, in
// slices of 10 ms.  For callers with nothing to do meanwhile (the spooler
// at the end of a job).
CommandResult commandrun(const std::vector<std::string>& argv, int input, long limitms);

// One line for a message saying what became of a command that did not
// succeed, named name: its error line when it wrote one (a shell's
// "sh: 1: " before it left off), else "<name> ended with status 3",
// "<name> was killed by signal 9", "<name> did not finish in time",
// "<name> was stopped", "<name>: <reason of the failed start>".  ""
// for a command that succeeded.
std::string commandreason(const CommandResult& r, const std::string& name);

}  // namespace vx
