// Printers: a device written byte by byte with a bounded wait, or a
// spooler command given the whole job at close.
//
// A spooled job is kept in an unnamed temporary file (made and unlinked at
// once), with a small buffer in memory, so a long report does not grow the
// program's memory.  At close the file becomes the command's standard
// input.  The command runs in a process group of its own, with the usual
// signal dispositions and no descriptors of ours but the job.
#include "platform/printerport.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace vx {

namespace {

constexpr size_t kJobBuffer = 4096;
constexpr int kSliceMs = 10;

using Clock = std::chrono::steady_clock;

long msleft(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// A new unnamed file for a job, in $TMPDIR or /tmp; -1 on failure.
int jobfile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir != nullptr && dir[0] == '/') ? dir : "/tmp";
  path += "/veldrix-printXXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

bool writeall(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

PrinterTarget printertarget(int port, const char* value) {
  PrinterTarget t;
  if (port < 0 || port >= kPrinterPorts) return t;
  if (value == nullptr) value = port == 0 ? "|lp" : "";
  std::string v = value;
  if (v.empty()) return t;
  if (v[0] == '|') {
    const size_t first = v.find_first_not_of(" \t", 1);
    if (first == std::string::npos) return t;
    t.kind = PrinterTarget::spooler;
    t.text = v.substr(first);
  } else {
    t.kind = PrinterTarget::device;
    t.text = v;
  }
  return t;
}

uint8_t printerpcstatus(int lpstatus) {
  uint8_t s = 0;
  if (lpstatus & LP_PBUSY) s |= kPrinterNotBusy;  // the line is inverted
  if (lpstatus & LP_PACK) s |= 0x40;
  if (lpstatus & LP_POUTPA) s |= kPrinterOutOfPaper;
  if (lpstatus & LP_PSELECD) s |= kPrinterSelected;
  if (!(lpstatus & LP_PERRORP)) s |= kPrinterIoError;  // active low
  return s;
}

bool PrinterPorts::start(int port) {
  Port& p = ports_[port];
  if (p.started) return true;
  const std::string var = "VELDRIX_LPT" + std::to_string(port + 1);
  p.target = printertarget(port, std::getenv(var.c_str()));
  p.pending.clear();
  p.hasjob = false;
  switch (p.target.kind) {
    case PrinterTarget::none:
      return false;
    case PrinterTarget::device:
      // O_APPEND matters only for a regular file standing in for a device.
      p.fd = open(p.target.text.c_str(),
                  O_WRONLY | O_NONBLOCK | O_NOCTTY | O_APPEND | O_CLOEXEC);
      break;
    case PrinterTarget::spooler:
      p.fd = jobfile();
      break;
  }
  if (p.fd < 0) return false;
  p.started = true;
  return true;
}

void PrinterPorts::release(Port& p) {
  if (p.fd >= 0) ::close(p.fd);
  p.fd = -1;
  p.started = false;
  p.pending.clear();
  p.pending.shrink_to_fit();
  p.hasjob = false;
}

uint8_t PrinterPorts::devicestatus(const Port& p) const {
  int lp = 0;
  if (ioctl(p.fd, LPGETSTATUS, &lp) == 0) return printerpcstatus(lp);
  return kPrinterReady;
}

bool PrinterPorts::devicewrite(Port& p, uint8_t byte) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitms_);
  for (;;) {
    const ssize_t n = write(p.fd, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      p.failed = true;
      return false;
    }
    const long left = msleft(deadline);
    if (left <= 0) return false;
    // Some printer drivers say "writable" and still refuse the byte, so
    // the wait is never shorter than a slice.
    struct pollfd pf = {p.fd, POLLOUT, 0};
    const int slice = static_cast<int>(left < kSliceMs ? left : kSliceMs);
    if (poll(&pf, 1, slice) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

uint8_t PrinterPorts::init(int port) {
  if (port < 0 || port >= kPrinterPorts) return kPrinterIoError;
  Port& p = ports_[port];
  release(p);
  p.failed = false;
  return status(port);
}

uint8_t PrinterPorts::send(int port, uint8_t byte) {
  if (port < 0 || port >= kPrinterPorts) return kPrinterIoError;
  Port& p = ports_[port];
  if (p.failed || !start(port)) return kPrinterIoError;
  if (p.target.kind == PrinterTarget::spooler) {
    p.pending.push_back(static_cast<char>(byte));
    p.hasjob = true;
    if (p.pending.size() >= kJobBuffer && !flushjob(p)) return kPrinterIoError;
    return kPrinterReady;
  }
  if (!devicewrite(p, byte)) {
    if (p.failed) return kPrinterIoError;
    return kPrinterTimeout | (devicestatus(p) & (kPrinterOutOfPaper | kPrinterSelected));
  }
  return devicestatus(p);
}

uint8_t PrinterPorts::status(int port) {
  if (port < 0 || port >= kPrinterPorts) return kPrinterIoError;
  Port& p = ports_[port];
  if (p.failed || !start(port)) return kPrinterIoError;
  if (p.target.kind == PrinterTarget::spooler) return kPrinterReady;
  return devicestatus(p);
}

bool PrinterPorts::flushjob(Port& p) {
  const bool ok = writeall(p.fd, p.pending.data(), p.pending.size());
  p.pending.clear();
  if (!ok) p.failed = true;
  return ok;
}

bool PrinterPorts::runjob(Port& p) {
  if (lseek(p.fd, 0, SEEK_SET) != 0) return false;

  posix_spawn_file_actions_t fa;
  posix_spawnattr_t sa;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&sa);
  posix_spawn_file_actions_adddup2(&fa, p.fd, STDIN_FILENO);
  // The command must never write over the screen.
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&fa, STDERR_FILENO + 1);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&sa, &none);
  posix_spawnattr_setsigdefault(&sa, &defaults);
  posix_spawnattr_setpgroup(&sa, 0);
  posix_spawnattr_setflags(&sa, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                    POSIX_SPAWN_SETPGROUP);

  char sh[] = "/bin/sh", dashc[] = "-c";
  char* argv[] = {sh, dashc, p.target.text.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &fa, &sa, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&sa);
  if (rc != 0) return false;

  const auto deadline = Clock::now() + std::chrono::milliseconds(spoolms_);
  int st = 0;
  for (;;) {
    const pid_t w = waitpid(pid, &st, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) return false;
    if (msleft(deadline) <= 0) {
      kill(-pid, SIGKILL);
      while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

void PrinterPorts::close(int port) {
  if (port < 0 || port >= kPrinterPorts) return;
  Port& p = ports_[port];
  if (p.started && p.target.kind == PrinterTarget::spooler && p.hasjob && !p.failed) {
    if (!flushjob(p) || !runjob(p)) p.failed = true;
  }
  release(p);
}

void PrinterPorts::closeall() {
  for (Port& p : ports_) release(p);
}

}  // namespace vx
