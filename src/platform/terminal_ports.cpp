// Terminal backend: serial lines, printers and outside commands, handed to
// the real-machine backends (serialline.h, printerport.h, command.h).  They
// are closed (a command stopped) at the end of a run, however it ends: a
// normal exit, the end-of-session signals, or the platform being destroyed.
#include "platform/terminal_platform.h"

namespace vx {

uint16_t TerminalPlatform::serialinit(int port, uint8_t params) { return serial_.init(port, params); }

uint16_t TerminalPlatform::serialsend(int port, uint8_t byte) { return serial_.send(port, byte); }

uint8_t TerminalPlatform::printerinit(int port) { return printers_.init(port); }

uint8_t TerminalPlatform::printersend(int port, uint8_t byte) { return printers_.send(port, byte); }

uint8_t TerminalPlatform::printerstatus(int port) { return printers_.status(port); }

std::string TerminalPlatform::printerclose(int port) { return printers_.close(port); }

bool TerminalPlatform::printerspools(int port) { return printers_.spools(port); }

std::string TerminalPlatform::printerreason(int port) { return printers_.reason(port); }

bool TerminalPlatform::commandstart(const std::vector<std::string>& argv, CommandResult& r) {
  return command_.start(argv, -1, r);
}

bool TerminalPlatform::commandended(CommandResult& r) { return command_.ended(r); }

void TerminalPlatform::commandstop(CommandResult::Outcome why, CommandResult& r) {
  command_.stop(why, r);
}

void TerminalPlatform::closeports() {
  serial_.closeall();
  printers_.closeall();
  CommandResult ignored;
  command_.stop(CommandResult::stopped, ignored);
}

}  // namespace vx
