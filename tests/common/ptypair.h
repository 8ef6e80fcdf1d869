// A pseudo-terminal pair for the serial-line tests: the slave's name goes
// into VELDRIX_COMn, the test reads what arrives on the master and the
// line settings through its own descriptor of the slave.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace vxtest {

struct PtyPair {
  int master = -1;
  int slave = -1;  // the test's own descriptor, to read the line settings
  std::string name;

  // Opens a new pair; false when the system gives none.
  bool open() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    char buf[128];
    if (ptsname_r(master, buf, sizeof buf) != 0) return false;
    name = buf;
    slave = ::open(buf, O_RDWR | O_NOCTTY);
    return slave >= 0;
  }
  ~PtyPair() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }

  // Reads from the master until want bytes came or a second passed.
  std::string read(size_t want) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
      struct pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  // Everything that arrives on the master until nothing more comes for
  // quietms milliseconds (to take all of it, or to show nothing came).
  std::string drain(int quietms) {
    std::string got;
    struct pollfd p = {master, POLLIN, 0};
    while (poll(&p, 1, quietms) > 0) {
      char buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
};

}  // namespace vxtest
