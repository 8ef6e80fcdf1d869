// The platform of the database tool: a plain command-line program.  It has
// a clock and standard output and can end the process; it has no screen,
// keyboard, speaker, ports or outside commands, and those operations do
// nothing (a command cannot be started).
#pragma once

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace vx::admin {

class AdminPlatform : public Platform {
 public:
  // A line printed to standard error when the process ends with a nonzero
  // status through exitprocess (the storage layer ends the run that way
  // when it cannot create a database); "" prints nothing.
  void setexitnote(const std::string& note) { note_ = note; }
  const std::string& exitnote() const { return note_; }

  std::string consoleopen() override { return "no console in veldrix-admin"; }
  void consoleclose() override {}
  RawKey waitkey() override { return {27, 1}; }
  bool keywaiting() override { return false; }
  void putcell(int, int, uint16_t) override {}
  void setcursor(int, int) override {}
  void present() override {}
  int videomode() override { return 3; }
  void setvideomode(int) override {}
  void tone(unsigned, unsigned) override {}
  void waitticks(unsigned) override {}
  LocalTime now() override;
  uint16_t serialinit(int, uint8_t) override { return kSerialTimeout; }
  uint16_t serialsend(int, uint8_t) override { return kSerialTimeout; }
  uint8_t printerinit(int) override { return kPrinterIoError; }
  uint8_t printersend(int, uint8_t) override { return kPrinterIoError; }
  uint8_t printerstatus(int) override { return kPrinterIoError; }
  std::string printerclose(int) override { return ""; }
  bool commandstart(const std::vector<std::string>&, CommandResult& r) override {
    r = CommandResult{};
    r.code = ENOSYS;
    return false;
  }
  bool commandended(CommandResult& r) override {
    r = CommandResult{};
    return true;
  }
  void commandstop(CommandResult::Outcome, CommandResult&) override {}
  uint64_t freebytes() override;
  bool stdinisconsole() override { return false; }
  const char* envvar(const char* name) override;
  void setbreakcheck(bool) override {}
  void writeout(const std::string& text) override;
  [[noreturn]] void exitprocess(int status) override;

 private:
  std::string note_;
};

// The one instance, installed by main.
AdminPlatform& adminplatform();

}  // namespace vx::admin
