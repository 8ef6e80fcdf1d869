// Printers on the real machine: LPT1-LPT3 as a device or a spooler command.
//
// Ports are 0..2 for LPT1..LPT3.  Port n is named by the environment
// variable VELDRIX_LPT<n+1>:
//   a value starting with '|'  the rest is a spooler command, run through
//                              /bin/sh -c, that receives a whole job on its
//                              standard input when the job ends (close);
//   any other value            a device path (a parallel port such as
//                              /dev/usb/lp0 or /dev/lp0; a regular file also
//                              serves: it is appended to, and made when it
//                              does not exist yet);
//   an empty value             no printer.
// Unset, LPT1 is "|lp" (the system's default print queue) and LPT2 and LPT3
// have no printer.
//
// Every routine returns the PC printer status byte: kPrinterTimeout 0x01,
// kPrinterIoError 0x08, kPrinterSelected 0x10, kPrinterOutOfPaper 0x20,
// kPrinterNotBusy 0x80.  A printer ready to take bytes reports 0x90.  A
// printer that cannot be reached reports kPrinterIoError, and reason() then
// says why in one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace vx {

constexpr int kPrinterPorts = 3;
constexpr uint8_t kPrinterReady = kPrinterSelected | kPrinterNotBusy;
// How long one byte may wait for a device to take it.
constexpr int kPrinterWaitMs = 3000;
// How long a spooler command may run before it is given up (and killed).
constexpr int kPrinterSpoolMs = 60000;

struct PrinterTarget {
  enum Kind { none, device, spooler } kind = none;
  std::string text;  // the device path or the command
};

// What a port's variable names.  value is the variable's value, nullptr
// when it is not set.  A '|' with nothing but blanks after it, an empty
// value, and a port outside 0..2 give none.  Blanks after the '|' are
// dropped from the command.
PrinterTarget printertarget(int port, const char* value);

// The program a spooler command line starts: its first word, when that is
// a plain word (letters, digits and "._+-/").  "" when the line starts
// with anything a shell treats specially (a variable assignment, a quote,
// a redirection) or with a word of the shell itself ("exec", "if", ...),
// so that only the shell can tell.
std::string spoolerprogram(const std::string& command);

// The PC status byte for the status of a Linux parallel port (the
// LPGETSTATUS value): its busy line (active low) gives not-busy, paper-out
// and select pass through, its error line (active low) gives the I/O error.
uint8_t printerpcstatus(int lpstatus);

class PrinterPorts {
 public:
  // wait_ms bounds one byte's wait at a device; spool_ms a spooler's run.
  explicit PrinterPorts(int wait_ms = kPrinterWaitMs, int spool_ms = kPrinterSpoolMs)
      : waitms_(wait_ms), spoolms_(spool_ms) {}
  ~PrinterPorts() { closeall(); }
  PrinterPorts(const PrinterPorts&) = delete;
  PrinterPorts& operator=(const PrinterPorts&) = delete;

  // Starts the port afresh: reads its variable again, drops any spooled
  // job not yet handed over, clears a failure, and (re)opens a device.
  // Returns the status as status() does.
  uint8_t init(int port);

  // Sends one byte.  A device gets it at once, waiting at most wait_ms;
  // a spooler job keeps it until close.  Returns the status after the byte;
  // kPrinterTimeout (with the device's paper and select bits) when the
  // device did not take it in time; kPrinterIoError when the port has no
  // printer, the device cannot be opened or fails, or the job cannot be
  // stored.  The port is opened at first use when init was not called.
  uint8_t send(int port, uint8_t byte);

  // The status now.  A device: from its parallel-port status when it has
  // one, else kPrinterReady; a spooler: kPrinterReady.  kPrinterIoError
  // for a port with no printer, a device that cannot be opened (or made),
  // a spooler whose program is not found on PATH (spoolerprogram), or a
  // job that could not be stored, until the next init.
  uint8_t status(int port);

  // Why the last status was kPrinterIoError, in one line: "no printer is
  // set for LPT2", "/dev/usb/lp0: Permission denied", "lp: not found:
  // install a print spooler or set VELDRIX_LPT1", ...; "" when the status
  // is not an I/O error.
  std::string reason(int port) const;

  // True when the port names a spooler (reads its variable when the port
  // has not been started).
  bool spools(int port) const;

  // Ends the current job and leaves the port ready for the next one.  A
  // device is closed.  A spooler's job, when it holds any bytes, is run
  // through "/bin/sh -c command" with the job on standard input (see
  // platform/command.h for the rest of its surroundings); the call waits
  // for the command, at most spool_ms, then it is killed.  Returns "" when
  // there was nothing to hand over or the command took the job (exit
  // status 0); otherwise why not, in one line: the first line the command
  // wrote to standard error ("lp: Error - no default destination
  // available"), or its status, signal or time-out when it wrote none.
  std::string close(int port);

  // Closes every device and drops every spooled job not handed over.
  void closeall();

 private:
  struct Port {
    bool started = false;  // target read and opened for this job
    PrinterTarget target;
    int fd = -1;           // the device, or the spooled job's file
    std::string pending;   // job bytes not yet in the job's file
    bool hasjob = false;   // the job holds at least one byte
    bool failed = false;   // a device or job failure, until init
    std::string why;       // the reason of the failure
  };
  bool start(int port);
  void release(Port& p);
  void fail(Port& p, const std::string& why);
  uint8_t devicestatus(const Port& p) const;
  bool devicewrite(Port& p, uint8_t byte);
  bool flushjob(Port& p);
  std::string runjob(int port);

  int waitms_, spoolms_;
  std::array<Port, kPrinterPorts> ports_;
};

}  // namespace vx
