// Serial lines on the real machine: COM1-COM4 as POSIX terminal devices.
//
// Ports are 0..3 for COM1..COM4.  Port n is the device named by the
// environment variable VELDRIX_COM<n+1>, by default /dev/ttyS<n>; an empty
// value means the port has no line.  The PC parameter byte is decoded as the
// PC BIOS reads it and applied through termios, raw.  A line is opened by
// the first init and kept open until closeall, so the modem is not hung up
// between one dial and the next.
//
// Status words are those of the PC serial service: high byte the line
// status, low byte the modem status.  kSerialTimeout (0x8000) means the line
// cannot be used or a byte could not be sent in time.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace vx {

constexpr int kSerialPorts = 4;
// Line status after a good init or send: transmit holding register and
// transmit shift register empty.
constexpr uint16_t kSerialReady = 0x6000;
// How long one byte may wait for the line to take it.
constexpr int kSerialWaitMs = 1000;

// The line settings of a PC parameter byte.
struct SerialSettings {
  int baud = 0;       // 110, 150, 300, 600, 1200, 2400, 4800 or 9600
  int databits = 0;   // 5..8
  char parity = 'N';  // 'N', 'O' or 'E'
  int stopbits = 1;   // 1 or 2
};

// Decodes the parameter byte: bits 7-5 the baud rate (110, 150, 300, 600,
// 1200, 2400, 4800, 9600), bits 4-3 the parity (x0 none, 01 odd, 11 even),
// bit 2 the stop bits (0: 1, 1: 2), bits 1-0 the word length (5 + value).
// 0x43 is 300 baud, 8 data bits, no parity, 1 stop bit.
SerialSettings serialdecode(uint8_t params);

// Sets t to the settings: raw (no input or output processing, no echo, no
// signals), receiver on, modem control lines ignored (CLOCAL), no hardware
// flow control, reads that never wait, and the speed, word length, parity
// and stop bits of s.  Returns false when the speed cannot be set.
bool serialapply(const SerialSettings& s, struct termios& t);

// The device path of port: the value of VELDRIX_COM<port+1> when set, else
// /dev/ttyS<port>.  Returns "" for a port outside 0..3 and for an empty
// value.
std::string serialdevice(int port);

class SerialLines {
 public:
  // wait_ms bounds how long send waits for the line to take one byte.
  explicit SerialLines(int wait_ms = kSerialWaitMs) : waitms_(wait_ms) {}
  ~SerialLines() { closeall(); }
  SerialLines(const SerialLines&) = delete;
  SerialLines& operator=(const SerialLines&) = delete;

  // Opens the port's device if it is not open yet (or if its name has
  // changed since), and sets the line to params: raw, no modem control
  // (CLOCAL), receiver on.  Returns kSerialReady with the modem status bits
  // the device gives (CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80); kSerialTimeout
  // when the port is outside 0..3, has no device, or the device cannot be
  // opened or is not a terminal or refuses the settings (the line is then
  // closed).
  uint16_t init(int port, uint8_t params);

  // Why the last init of port failed, as "<device>: <reason>" ("/dev/ttyS0:
  // No such file or directory", "/dev/null: not a serial line"), or
  // "no device is named for COM<n>"; "" after a good init or before any.
  std::string why(int port) const;

  // Sends one byte, waiting at most wait_ms for the line to take it.
  // Returns kSerialReady when the byte was handed to the line;
  // kSerialTimeout when the line is not open (no good init), the wait ran
  // out or the device failed.  After a time-out the line counts as stuck
  // and further sends fail at once until the next init, so a dial string
  // on a dead line costs one wait, not one per byte.
  uint16_t send(int port, uint8_t byte);

  // Closes every open line, giving queued bytes a short time to leave.
  // Safe to call more than once.
  void closeall();

 private:
  struct Line {
    int fd = -1;
    std::string path;
    bool stuck = false;
    std::string why;  // of the last failed init
  };
  void closeline(Line& line);

  int waitms_;
  std::array<Line, kSerialPorts> lines_;
};

}  // namespace vx
