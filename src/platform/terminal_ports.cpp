// Terminal backend: serial lines and printers, handed to the real-machine
// backends (serialline.h, printerport.h).  They are closed at the end of a
// run, however it ends: a normal exit, the end-of-session signals, or the
// platform being destroyed.
#include "platform/terminal_platform.h"

namespace vx {

uint16_t TerminalPlatform::serialinit(int port, uint8_t params) { return serial_.init(port, params); }

uint16_t TerminalPlatform::serialsend(int port, uint8_t byte) { return serial_.send(port, byte); }

uint8_t TerminalPlatform::printerinit(int port) { return printers_.init(port); }

uint8_t TerminalPlatform::printersend(int port, uint8_t byte) { return printers_.send(port, byte); }

uint8_t TerminalPlatform::printerstatus(int port) { return printers_.status(port); }

void TerminalPlatform::printerclose(int port) { printers_.close(port); }

void TerminalPlatform::closeports() {
  serial_.closeall();
  printers_.closeall();
}

}  // namespace vx
