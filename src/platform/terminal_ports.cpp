// Terminal backend: serial lines and printers.
//
// Not connected yet: every serial line reports a time-out and every printer
// an I/O error, so the dialer and the output engine report the port as not
// ready instead of waiting on it.
#include "platform/terminal_platform.h"

namespace vx {

uint16_t TerminalPlatform::serialinit(int, uint8_t) { return kSerialTimeout; }

uint16_t TerminalPlatform::serialsend(int, uint8_t) { return kSerialTimeout; }

uint8_t TerminalPlatform::printerinit(int) { return kPrinterIoError; }

uint8_t TerminalPlatform::printersend(int, uint8_t) { return kPrinterIoError; }

uint8_t TerminalPlatform::printerstatus(int) { return kPrinterIoError; }

void TerminalPlatform::printerclose(int) {}

}  // namespace vx
