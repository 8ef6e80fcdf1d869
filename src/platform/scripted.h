// Scripted backend: the platform for tests.
//
// Keys come from a queue the test fills; the screen is an 80x25 cell array
// the test reads back as text and attributes; the clock is fake and moves
// only when the test advances it or when ticks are waited (18.2 ticks a
// second).  Serial and printer bytes are recorded, their status can be set.
// When the key queue is empty and a key is wanted, the run ends: waitkey
// throws ScriptEnd, which the test catches.  exitprocess throws ScriptEnd
// with the status.
//
// A script may hold pauses (pause): the keys after a pause come only once
// the fake clock has moved on by its length, counted from when the pause
// reaches the front of the queue.  Until then keywaiting says no key is
// waiting; waitkey, which blocks, moves the clock to the pause's end.  A
// program that polls the keyboard (the call timer) therefore sees time
// pass as long as it waits ticks between polls.  Such a program could poll
// an empty queue for ever, so a day of fake time waited in ticks with no
// key left to read ends the run as an empty queue does (ScriptEnd).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

// Thrown when the script runs out of keys (exited == false) or when the
// program ends the process (exited == true, status set).
struct ScriptEnd {
  bool exited = false;
  int status = 0;
};

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();

  // --- what the test drives ---
  // Queues character keys: every byte of text as a character key.
  void type(const std::string& text);
  // Queues one key as the keyboard gives it.
  void key(uint8_t ch, uint8_t scan = 0);
  // Queues an extended key by scan code (F1 = 59 ...).
  void ext(uint8_t scan) { key(0, scan); }
  // Queues a typed character that code page 437 lacks (see RawKey).
  void foreign(char32_t u);
  // Queues a pause of the given seconds (see above).
  void pause(double seconds);
  // Keys and pauses still queued.
  size_t pendingkeys() const { return keys_.size(); }
  void setclock(int year, int month, int day, long seconds);
  void advance(long seconds);
  void setfreebytes(uint64_t n) { free_ = n; }
  void setconsole(bool isconsole) { console_ = isconsole; }
  void setenv(const std::string& name, const std::string& value) { env_[name] = value; }
  void unsetenv(const std::string& name) { env_.erase(name); }
  void setvideo(int mode) { mode_ = mode; }
  // The rows the display shows (shownrows); 25 unless set.
  void setshownrows(int rows) { shownrows_ = rows; }
  void setprinterstatus(int port, uint8_t status) { printerstatus_[port] = status; }
  void setserialstatus(int port, uint16_t status) { serialstatus_[port] = status; }
  // What serialerror says for port ("" until set).
  void setserialerror(int port, const std::string& why) { serialerror_[port] = why; }
  // The printer of port takes whole jobs (printerspools) when spools is set.
  void setprinterspools(int port, bool spools) { spools_[port] = spools; }
  // What printerclose of port returns for every job from now on ("" = it
  // went out).
  void setprinterjobresult(int port, const std::string& reason) { jobresult_[port] = reason; }
  // What printerreason of port returns.
  void setprinterreason(int port, const std::string& reason) { reason_[port] = reason; }
  // The next command started gets result after seconds of fake time (an
  // outcome of notrun: commandstart refuses it at once).  Queued in order.
  void scriptcommand(const CommandResult& result, double seconds = 0);
  // Called (if set) when the key queue runs dry, before ScriptEnd is thrown;
  // it may queue more keys.
  void setonempty(void (*fn)(ScriptedPlatform&)) { onempty_ = fn; }

  // --- what the test reads back ---
  uint16_t cell(int row, int col) const { return cells_[row * kScreenCols + col]; }
  // The character putforeign last put at (row, col), or 0 when the cell was
  // last put by putcell.  Such a cell reads as '?' in cell and rowtext.
  char32_t foreignat(int row, int col) const { return foreign_[row * kScreenCols + col]; }
  // Row (0-based) as text, characters as bytes (no translation).
  std::string rowtext(int row) const;
  // The whole screen as 25 lines joined by '\n'.
  std::string screentext() const;
  uint8_t attr(int row, int col) const { return cell(row, col) >> 8; }
  int cursorrow() const { return currow_; }
  int cursorcol() const { return curcol_; }
  // Every putcell since the last clearputs (what a refresh sent).
  struct Put {
    int row, col;
    uint16_t cell;
  };
  const std::vector<Put>& puts() const { return puts_; }
  void clearputs() { puts_.clear(); }
  struct Tone {
    unsigned divisor, ticks;
  };
  const std::vector<Tone>& tones() const { return tones_; }
  const std::string& out() const { return out_; }  // standard output
  const std::string& serialbytes(int port) { return serial_[port]; }
  const std::string& printerbytes(int port) { return printer_[port]; }
  // The jobs ended by printerclose so far, each the bytes sent since the
  // close before (empty jobs included).
  const std::vector<std::string>& printerjobs(int port) { return jobs_[port]; }
  // Every command started (or refused), its argument vector.
  const std::vector<std::vector<std::string>>& commands() const { return commands_; }
  // How many commands were stopped before their end.
  int commandstops() const { return stops_; }
  int presents() const { return presents_; }
  // How many times repaintall was called.
  int repaints() const { return repaints_; }
  bool consoleisopen() const { return open_; }
  bool breakcheck() const { return breakcheck_; }
  // Runs the shutdown hook, as a SIGTERM would.
  void shutdown() {
    if (shutdownhook_) shutdownhook_();
  }

  // --- Platform ---
  std::string consoleopen() override;
  void consoleclose() override { open_ = false; }
  RawKey waitkey() override;
  bool keywaiting() override;
  void putcell(int row, int col, uint16_t cell) override;
  void putforeign(int row, int col, char32_t u, uint8_t attr) override;
  int shownrows() override { return shownrows_; }
  void setcursor(int row, int col) override {
    currow_ = row;
    curcol_ = col;
  }
  void present() override { ++presents_; }
  void repaintall() override { ++repaints_; }
  int videomode() override { return mode_; }
  void setvideomode(int mode) override { mode_ = mode; }
  void tone(unsigned divisor, unsigned ticks) override;
  void waitticks(unsigned ticks) override;
  LocalTime now() override;
  uint16_t serialinit(int port, uint8_t params) override;
  std::string serialerror(int port) override {
    auto it = serialerror_.find(port);
    return it == serialerror_.end() ? "" : it->second;
  }
  uint16_t serialsend(int port, uint8_t byte) override;
  uint8_t printerinit(int port) override;
  uint8_t printersend(int port, uint8_t byte) override;
  uint8_t printerstatus(int port) override;
  std::string printerclose(int port) override;
  bool printerspools(int port) override { return spools_[port]; }
  std::string printerreason(int port) override { return reason_[port]; }
  bool commandstart(const std::vector<std::string>& argv, CommandResult& r) override;
  bool commandended(CommandResult& r) override;
  void commandstop(CommandResult::Outcome why, CommandResult& r) override;
  uint64_t freebytes() override { return free_; }
  bool stdinisconsole() override { return console_; }
  const char* envvar(const char* name) override;
  void setbreakcheck(bool on) override { breakcheck_ = on; }
  void writeout(const std::string& text) override { out_ += text; }
  [[noreturn]] void exitprocess(int status) override;

  std::map<int, int> printercloses_;
  std::map<int, uint8_t> serialparams_;

 private:
  // One queued key, or a pause of gap seconds (gap > 0).
  struct Queued {
    RawKey key;
    double gap = 0;
  };
  std::deque<Queued> keys_;
  double gapdue_ = -1;  // clock second the front pause ends; -1 not started
  double idle_ = 0;     // seconds waited in ticks since a key was last there
  double clocksecs() const { return static_cast<double>(days_) * 86400 + seconds_; }
  // Drops the pauses at the front of the queue that are over; with wait
  // set, waits one that is not over out (the clock moves to its end).
  void passpauses(bool wait);
  std::array<uint16_t, kScreenRows * kScreenCols> cells_{};
  std::array<char32_t, kScreenRows * kScreenCols> foreign_{};
  int shownrows_ = kScreenRows;
  std::vector<Put> puts_;
  std::vector<Tone> tones_;
  int currow_ = 0, curcol_ = 0;
  int mode_ = 3;
  int presents_ = 0;
  int repaints_ = 0;
  bool open_ = false;
  bool console_ = true;
  bool breakcheck_ = true;
  uint64_t free_ = 10'000'000;
  // fake clock: days since 1 Jan 1970 and hundredths of ticks since midnight
  long days_ = 0;
  double seconds_ = 0;
  std::map<std::string, std::string> env_;
  std::map<int, uint8_t> printerstatus_;
  std::map<int, uint16_t> serialstatus_;
  std::map<int, std::string> serialerror_;
  std::map<int, std::string> serial_;
  std::map<int, std::string> printer_;
  std::map<int, size_t> jobstart_;  // where in printer_ the open job began
  std::map<int, std::vector<std::string>> jobs_;
  std::map<int, bool> spools_;
  std::map<int, std::string> jobresult_;
  std::map<int, std::string> reason_;
  struct Scripted {
    CommandResult result;
    double seconds = 0;
  };
  std::deque<Scripted> scripts_;
  std::vector<std::vector<std::string>> commands_;
  bool running_ = false;
  Scripted current_;
  double commanddue_ = 0;  // clock second the running command ends
  int stops_ = 0;
  std::string out_;
  void (*onempty_)(ScriptedPlatform&) = nullptr;
};

}  // namespace vx
