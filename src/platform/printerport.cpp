// Printers: a device written byte by byte with a bounded wait, or a
// spooler command given the whole job at close.
//
// A spooled job is kept in an unnamed temporary file (made and unlinked at
// once), with a small buffer in memory, so a long report does not grow the
// program's memory.  At close the file becomes the command's standard
// input; the command is run as platform/command.h describes.
#include "platform/printerport.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/command.h"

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

std::string portvar(int port) { return "VELDRIX_LPT" + std::to_string(port + 1); }

// Words of the shell itself that need not be programs as well: a line
// starting with one is the shell's to run, not a program to look for.
bool shellword(const std::string& w) {
  static const char* const kWords[] = {"exec",  "command", "eval",  "if",   "while", "until",
                                       "for",   "case",    "cd",    "set",  "export", "umask",
                                       "ulimit", "read",   "trap",  "wait", "exit",  "kill", "."};
  for (const char* k : kWords)
    if (w == k) return true;
  return false;
}

// True when program (a word of spoolerprogram) can be run: a path that is
// an executable file, or a name found so on PATH.
bool runnable(const std::string& program) {
  auto executable = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return executable(program);
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t at = 0;
  for (;;) {
    const size_t colon = path.find(':', at);
    std::string dir = path.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    if (dir.empty()) dir = ".";
    if (executable(dir + "/" + program)) return true;
    if (colon == std::string::npos) return false;
    at = colon + 1;
  }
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

std::string spoolerprogram(const std::string& command) {
  const size_t first = command.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t end = first;
  while (end < command.size()) {
    const char c = command[end];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '+' || c == '-' || c == '/';
    if (!plain) break;
    ++end;
  }
  // The word must end the line or be followed by a blank or a separator
  // of commands: "FOO=1 lp", "l'p'" and "lp$X" are the shell's to read.
  if (end == first) return "";
  if (end < command.size() && std::strchr(" \t;|&<>", command[end]) == nullptr) return "";
  const std::string word = command.substr(first, end - first);
  return shellword(word) ? "" : word;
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

void PrinterPorts::fail(Port& p, const std::string& why) {
  p.failed = true;
  p.why = why;
}

bool PrinterPorts::start(int port) {
  Port& p = ports_[port];
  if (p.started) return true;
  const std::string var = portvar(port);
  p.target = printertarget(port, std::getenv(var.c_str()));
  p.pending.clear();
  p.hasjob = false;
  switch (p.target.kind) {
    case PrinterTarget::none:
      p.why = "no printer is set for LPT" + std::to_string(port + 1);
      return false;
    case PrinterTarget::device:
      // O_APPEND and O_CREAT matter only for a regular file standing in for
      // a device: it is appended to, and made when it is not there yet.
      p.fd = open(p.target.text.c_str(),
                  O_WRONLY | O_NONBLOCK | O_NOCTTY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (p.fd < 0) p.why = p.target.text + ": " + std::strerror(errno);
      break;
    case PrinterTarget::spooler: {
      const std::string program = spoolerprogram(p.target.text);
      if (!program.empty() && !runnable(program)) {
        p.why = program + ": not found: install a print spooler or set " + var;
        return false;
      }
      p.fd = jobfile();
      if (p.fd < 0) p.why = std::string("the print job cannot be stored: ") + std::strerror(errno);
      break;
    }
  }
  if (p.fd < 0) return false;
  p.started = true;
  p.why.clear();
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
      fail(p, p.target.text + ": " + std::strerror(errno));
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
  p.why.clear();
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

std::string PrinterPorts::reason(int port) const {
  if (port < 0 || port >= kPrinterPorts) return "no printer port LPT" + std::to_string(port + 1);
  return ports_[port].why;
}

bool PrinterPorts::spools(int port) const {
  if (port < 0 || port >= kPrinterPorts) return false;
  const Port& p = ports_[port];
  if (p.started) return p.target.kind == PrinterTarget::spooler;
  return printertarget(port, std::getenv(portvar(port).c_str())).kind == PrinterTarget::spooler;
}

bool PrinterPorts::flushjob(Port& p) {
  const bool ok = writeall(p.fd, p.pending.data(), p.pending.size());
  p.pending.clear();
  if (!ok) fail(p, std::string("the print job cannot be stored: ") + std::strerror(errno));
  return ok;
}

std::string PrinterPorts::runjob(int port) {
  Port& p = ports_[port];
  if (lseek(p.fd, 0, SEEK_SET) != 0)
    return std::string("the print job cannot be read back: ") + std::strerror(errno);
  const CommandResult r = commandrun({"/bin/sh", "-c", p.target.text}, p.fd, spoolms_);
  if (r.ok()) return "";
  // Named by its program when the line is one command ("lp ended with
  // status 1"), else as the spooler.
  const std::string program = spoolerprogram(p.target.text);
  const bool one = p.target.text.find_first_of(";|&") == std::string::npos;
  const std::string name = program.empty() || !one ? "the spooler" : program;
  if (r.outcome == CommandResult::timedout) {
    const int secs = (spoolms_ + 999) / 1000;
    return name + " did not finish in " + std::to_string(secs) + (secs == 1 ? " second" : " seconds");
  }
  std::string why = commandreason(r, name);
  // The shell's own word for a program it could not find, with the way out.
  if (r.outcome == CommandResult::exited && r.code == 127 && why.size() >= 11 &&
      why.compare(why.size() - 11, 11, ": not found") == 0)
    why += ": install a print spooler or set " + portvar(port);
  return why;
}

std::string PrinterPorts::close(int port) {
  if (port < 0 || port >= kPrinterPorts) return "";
  Port& p = ports_[port];
  std::string why;
  if (p.started && p.target.kind == PrinterTarget::spooler && p.hasjob) {
    if (p.failed)
      why = p.why;
    else if (flushjob(p))
      why = runjob(port);
    else
      why = p.why;
  }
  release(p);
  p.failed = false;
  p.why.clear();
  return why;
}

void PrinterPorts::closeall() {
  for (Port& p : ports_) release(p);
}

}  // namespace vx
