// The terminal backend's class, shared by its files (terminal.cpp: life
// cycle, display and host services; terminal_keys.cpp: the keyboard;
// terminal_ports.cpp: serial and printer ports).  Other code uses
// terminal.h.  The terminal library's types stay out of this header.
//
// Coordinates are 0-based, row 0..24, column 0..79, as in platform.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/platform.h"
#include "platform/printerport.h"
#include "platform/serialline.h"
#include "platform/terminal_attr.h"

struct screen;  // the terminal library's SCREEN

namespace vx {

// "screen must be at least 80 by 25 (it is C by R): enlarge the window"
// for a terminal of rows x cols.
std::string toosmallmessage(int rows, int cols);
// "the terminal cannot address the cursor (TERM is dumb)", with TERM's
// value (at most 20 characters), so the line fits 80 columns.
std::string cannotaddressmessage();

class TerminalPlatform : public Platform {
 public:
  TerminalPlatform() = default;
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  std::string consoleopen() override;
  void consoleclose() override;
  RawKey waitkey() override;
  bool keywaiting() override;
  void putcell(int row, int col, uint16_t cell) override;
  void setcursor(int row, int col) override;
  void present() override;
  void repaintall() override;
  int videomode() override { return mode_; }
  void setvideomode(int mode) override;
  void tone(unsigned divisor, unsigned ticks) override;
  void waitticks(unsigned ticks) override;
  bool waitkeyfor(unsigned ticks) override;
  LocalTime now() override;
  uint16_t serialinit(int port, uint8_t params) override;
  uint16_t serialsend(int port, uint8_t byte) override;
  uint8_t printerinit(int port) override;
  uint8_t printersend(int port, uint8_t byte) override;
  uint8_t printerstatus(int port) override;
  std::string printerclose(int port) override;
  bool printerspools(int port) override;
  std::string printerreason(int port) override;
  bool commandstart(const std::vector<std::string>& argv, CommandResult& r) override;
  bool commandended(CommandResult& r) override;
  void commandstop(CommandResult::Outcome why, CommandResult& r) override;
  uint64_t freebytes() override;
  bool stdinisconsole() override;
  const char* envvar(const char* name) override;
  void setbreakcheck(bool on) override;
  void writeout(const std::string& text) override;
  [[noreturn]] void exitprocess(int status) override;

 private:
  // One thing read from the terminal: nothing (time-out), a character, a
  // function key (the library's key code) or a change of size.
  struct Event {
    enum Kind { none, character, function, resize } kind = none;
    int value = 0;
  };
  enum class Take { nothing, dropped, key };

  // --- display (terminal.cpp) ---
  void drawcell(int row, int col);
  // Redraws every cell and the cursor from cells_ (the notice instead while
  // the terminal is too small), the terminal forgetting what it shows.
  void repaint();
  // Takes the terminal's new size: notes whether it is too small and
  // repaints (the screen or the notice).  Returns true when too small.
  bool sizechanged();
  void shownotice();
  void choosecolours();
  short pairfor(int fg, int bg);

  // --- keyboard (terminal_keys.cpp) ---
  void bindkeys();
  Event readevent(int ms);
  Event nextevent(int ms);
  Take takekey(int ms, RawKey& out);
  Take functionkey(int code, RawKey& out);
  void dropsequence(int introducer);
  [[noreturn]] void endsession();

  // --- serial and printer ports, commands (terminal_ports.cpp) ---
  // Closes the serial lines and printers and stops a command; at the end
  // of a run.
  void closeports();

  screen* screen_ = nullptr;
  bool open_ = false;
  std::array<uint16_t, kScreenRows * kScreenCols> cells_{};
  int currow_ = 0, curcol_ = 0;

  bool hascolours_ = false;  // the terminal can show 8 colours or more
  int ncolours_ = 0;
  bool canblink_ = true;  // the terminal has a blink attribute
  int mode_ = 3;
  TermColours colours_ = TermColours::none;
  bool unicode_ = false;  // the locale's character set is UTF-8
  // Colour pair of each (foreground 0..15, background 0..7), allocated on
  // first use; 0 = not yet.
  std::array<short, 16 * 8> pairs_{};
  short nextpair_ = 1;

  bool breakcheck_ = false;  // Ctrl-C etc. as signals (true) or keys
  // The terminal is smaller than 80x25: the notice is shown, cells are only
  // kept, and keys read are held in ready_ until it is big enough again.
  bool small_ = false;
  bool ending_ = false;      // endsession is running

  // Keys the library reports by codes chosen at run time (Ctrl-Left and
  // such), with their scan codes.
  struct Bound {
    int code;
    uint8_t scan;
  };
  std::vector<Bound> bound_;
  Event held_;                // an event read ahead and put back
  std::deque<RawKey> ready_;  // keys found by keywaiting, not yet taken

  SerialLines serial_;
  PrinterPorts printers_;
  CommandProcess command_;
};

}  // namespace vx
