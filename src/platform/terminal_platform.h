// The terminal backend's class, shared by its files (terminal.cpp: life
// cycle, display and host services; terminal_output.cpp: the bytes that
// draw the cells; terminal_keys.cpp: the keyboard; terminal_ports.cpp:
// serial and printer ports).  Other code uses terminal.h.  The terminal
// library's types stay out of this header.
//
// Coordinates are 0-based, row 0..24, column 0..79, as in platform.h.
#pragma once

#include <array>
#include <bitset>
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
struct _win_st;  // the terminal library's WINDOW

namespace vx {

// "screen must be at least 80 by 24 (it is C by R): enlarge the window"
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
  void putforeign(int row, int col, char32_t u, uint8_t attr) override;
  void setcursor(int row, int col) override;
  void present() override;
  void repaintall() override;
  int shownrows() override { return shownrows_; }
  int videomode() override { return mode_; }
  void setvideomode(int mode) override;
  void tone(unsigned divisor, unsigned ticks) override;
  void waitticks(unsigned ticks) override;
  bool waitkeyfor(unsigned ticks) override;
  LocalTime now() override;
  uint16_t serialinit(int port, uint8_t params) override;
  std::string serialerror(int port) override { return serial_.why(port); }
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
  // Redraws every cell and the cursor from cells_ (the notice instead while
  // the terminal is too small), the terminal forgetting what it shows.
  void repaint();
  // Takes the terminal's new size: notes whether it is too small and how
  // many rows show, and repaints (the screen or the notice).  Returns true
  // when too small.
  bool sizechanged();
  void shownotice();
  void choosecolours();
  void storecell(int row, int col, uint16_t cell, char32_t foreign);

  // --- output (terminal_output.cpp) ---
  // Reads the terminal's capabilities; at open.
  void loadcaps();
  // The terminal forgets what it shows: the screen cleared, the cursor and
  // the attribute unknown, every shown cell dirty.
  void outclear();
  // Sends the dirty cells of the shown rows and places the cursor, then
  // writes it all to the terminal at once.
  void outpresent();
  // Writes out_ to the terminal.
  void outflush();
  // Puts the terminal back in its own attribute, its cursor on the last row
  // (before the library ends).
  void outfinish();
  void outcell(int row, int col);
  bool looksshown(int i) const;
  // The number of dirty blanks of one attribute from (row, col) on.
  int blankrun(int row, int col) const;
  // Erases n cells from (row, col) in one, the cursor left there.
  void outerase(int row, int col, int n);
  void outmove(int row, int col);
  void outstyle(uint8_t attr);
  void outacs(bool on);
  void outcap(const char* cap);

  // --- keyboard (terminal_keys.cpp) ---
  void bindkeys();
  Event readevent(int ms);
  Event nextevent(int ms);
  Take takekey(int ms, RawKey& out);
  Take functionkey(int code, RawKey& out);
  Take utf8key(int lead, RawKey& out);
  void dropsequence(int introducer);
  [[noreturn]] void endsession();

  // --- serial and printer ports, commands (terminal_ports.cpp) ---
  // Closes the serial lines and printers and stops a command; at the end
  // of a run.
  void closeports();

  screen* screen_ = nullptr;
  _win_st* input_ = nullptr;  // a pad keys are read through: reading never draws
  bool open_ = false;
  std::array<uint16_t, kScreenRows * kScreenCols> cells_{};
  // The character of a cell put by putforeign (its cell holds '?'), else 0.
  std::array<char32_t, kScreenRows * kScreenCols> foreign_{};
  int currow_ = 0, curcol_ = 0;
  // Rows of the screen the terminal shows: 25, or 24 on a terminal of 24
  // rows, where the status line (row 25) is left out.
  int shownrows_ = kScreenRows;

  // What the terminal is known to show and where its cursor and attribute
  // stand, so that only changes are sent (terminal_output.cpp).
  std::bitset<kScreenRows * kScreenCols> dirty_;  // cells to send
  // The cell the terminal shows, where known (not since a clear).
  std::array<uint16_t, kScreenRows * kScreenCols> shown_{};
  std::bitset<kScreenRows * kScreenCols> known_;
  std::bitset<kScreenRows * kScreenCols> wide_;   // a double-width character starts here
  std::string out_;  // bytes gathered for the next write
  int termrow_ = -1, termcol_ = -1;  // the terminal's cursor; -1 unknown
  bool styleknown_ = false;
  TermStyle termstyle_;
  bool acson_ = false;  // the alternate character set is on
  // Capabilities (nullptr where the terminal has none).
  struct Caps {
    const char *cup = nullptr, *hpa = nullptr, *cuf = nullptr, *cuf1 = nullptr, *cr = nullptr;
    const char *sgr0 = nullptr, *bold = nullptr, *blink = nullptr, *smul = nullptr, *rev = nullptr;
    const char *setaf = nullptr, *setab = nullptr, *smacs = nullptr, *rmacs = nullptr;
    const char *clear = nullptr, *smam = nullptr, *rmam = nullptr, *ech = nullptr;
    bool am = false, xenl = false, bce = false;
  } caps_;

  bool hascolours_ = false;  // the terminal can show 8 colours or more
  int ncolours_ = 0;
  bool canblink_ = true;  // the terminal has a blink attribute
  int mode_ = 3;
  TermColours colours_ = TermColours::none;
  // Characters go out as UTF-8: the locale's character set is UTF-8 and the
  // terminal is not of the VT family (which knows only its own sets).
  bool unicode_ = false;

  bool breakcheck_ = false;  // Ctrl-C etc. as signals (true) or keys
  // The terminal is smaller than 80x24: the notice is shown, cells are only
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
