// Serial lines through termios.  Descriptors are opened non-blocking and
// stay so: every write is preceded by a bounded poll, so a line whose far
// end stops taking bytes (flow control, a hung modem, an unread
// pseudo-terminal) turns into a time-out instead of a frozen screen.
#include "platform/serialline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vx {

namespace {

constexpr int kDrainMs = 1000;  // at most this long for queued bytes at close

speed_t speedfor(int baud) {
  switch (baud) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
  }
}

tcflag_t sizefor(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// Applies settings to the open terminal fd; false when the device is not a
// terminal or refuses them.
// Sets the line up; "" when it took the settings, else why not.
std::string configure(int fd, const SerialSettings& s) {
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return errno == ENOTTY ? "not a serial line" : std::strerror(errno);
  if (!serialapply(s, t)) return "the line settings are not possible";
  if (tcsetattr(fd, TCSANOW, &t) != 0) return std::strerror(errno);
  return "";
}

// The modem status bits of the PC serial service, where the device has
// modem lines (a pseudo-terminal has none).
uint16_t modembits(int fd) {
  int m = 0;
  if (ioctl(fd, TIOCMGET, &m) != 0) return 0;
  uint16_t bits = 0;
  if (m & TIOCM_CTS) bits |= 0x10;
  if (m & TIOCM_DSR) bits |= 0x20;
  if (m & TIOCM_RNG) bits |= 0x40;
  if (m & TIOCM_CAR) bits |= 0x80;
  return bits;
}

}  // namespace

SerialSettings serialdecode(uint8_t params) {
  static constexpr int kBauds[8] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
  SerialSettings s;
  s.baud = kBauds[(params >> 5) & 7];
  switch ((params >> 3) & 3) {
    case 1: s.parity = 'O'; break;
    case 3: s.parity = 'E'; break;
    default: s.parity = 'N'; break;
  }
  s.stopbits = (params & 0x04) ? 2 : 1;
  s.databits = 5 + (params & 3);
  return s;
}

bool serialapply(const SerialSettings& s, struct termios& t) {
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | sizefor(s.databits);
  if (s.parity != 'N') t.c_cflag |= PARENB;
  if (s.parity == 'O') t.c_cflag |= PARODD;
  if (s.stopbits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t sp = speedfor(s.baud);
  return cfsetispeed(&t, sp) == 0 && cfsetospeed(&t, sp) == 0;
}

std::string serialdevice(int port) {
  if (port < 0 || port >= kSerialPorts) return "";
  const std::string var = "VELDRIX_COM" + std::to_string(port + 1);
  if (const char* v = std::getenv(var.c_str()); v != nullptr) return v;
  return "/dev/ttyS" + std::to_string(port);
}

uint16_t SerialLines::init(int port, uint8_t params) {
  if (port < 0 || port >= kSerialPorts) return kSerialTimeout;
  Line& line = lines_[port];
  const std::string path = serialdevice(port);
  if (line.fd >= 0 && line.path != path) closeline(line);
  if (path.empty()) {
    line.why = "no device is named for COM" + std::to_string(port + 1);
    return kSerialTimeout;
  }
  const SerialSettings s = serialdecode(params);
  // A line kept open may have gone away (a USB adapter unplugged): then
  // the settings fail and one fresh open is tried.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (line.fd < 0) {
      line.fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (line.fd < 0) {
        line.why = path + ": " + std::strerror(errno);
        return kSerialTimeout;
      }
      line.path = path;
    }
    const std::string refused = configure(line.fd, s);
    if (refused.empty()) {
      line.stuck = false;
      line.why.clear();
      return kSerialReady | modembits(line.fd);
    }
    line.why = path + ": " + refused;
    closeline(line);
  }
  return kSerialTimeout;
}

std::string SerialLines::why(int port) const {
  return port >= 0 && port < kSerialPorts ? lines_[port].why : "";
}

uint16_t SerialLines::send(int port, uint8_t byte) {
  if (port < 0 || port >= kSerialPorts) return kSerialTimeout;
  Line& line = lines_[port];
  if (line.fd < 0 || line.stuck) return kSerialTimeout;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(waitms_);
  for (;;) {
    const ssize_t n = write(line.fd, &byte, 1);
    if (n == 1) return kSerialReady;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) break;
    struct pollfd p = {line.fd, POLLOUT, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) break;
  }
  line.stuck = true;
  return kSerialTimeout;
}

void SerialLines::closeline(Line& line) {
  if (line.fd < 0) return;
  // close() on a serial device waits for queued output, possibly for many
  // seconds on a stalled line: wait a bounded time here, drop the rest.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
  // Only bytes still queued after the wait are flushed: a flush would
  // also throw away what a pseudo-terminal's far end has not read yet.
  int queued = 0;
  while (ioctl(line.fd, TIOCOUTQ, &queued) == 0 && queued > 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (queued > 0) tcflush(line.fd, TCOFLUSH);
  close(line.fd);
  line.fd = -1;
  line.path.clear();
  line.stuck = false;
}

void SerialLines::closeall() {
  for (Line& line : lines_) closeline(line);
}

}  // namespace vx
