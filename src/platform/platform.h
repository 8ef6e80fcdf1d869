// The platform interface: the one seam between the system and the machine.
//
// It stands in for the PC services the system was built around (BIOS
// keyboard, text display, speaker and timer, serial and printer ports, the
// clock, disk-free figure, environment, process exit).  Two backends exist:
// the terminal backend (ncursesw, src/platform/terminal*.cpp) for the real
// program and the scripted backend (scripted.h) for tests.
//
// Coordinates here are 0-based: row 0..24, column 0..79.  A cell is the PC
// text cell: low byte the character (code page 437, with the system's own
// line-drawing codes 0x82-0x99 already translated by the console, so every
// byte here stands for its code page 437 character), high byte the PC
// attribute (low nibble foreground, bit 3 intensity, high nibble
// background, bit 7 blink).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One key as the PC keyboard service gives it.  ch != 0: a character key,
// ch its code page 437 byte (a typed accented letter the code page holds
// is its byte from 0x80 up); ch == 0: an extended key named by scan (F1 =
// 59 ... F10 = 68, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79,
// Down 80, PgDn 81, Del 83, Ctrl-Left 115, Ctrl-Right 116, Ctrl-End 117).
// One more kind the PC could not give: ch == 0, scan == 0 and foreign != 0
// is a typed character that code page 437 lacks (its Unicode code point),
// passed on so that it is refused with a word rather than lost.
struct RawKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
  char32_t foreign = 0;
};

// Local date and time of day.
struct LocalTime {
  int year = 1987;   // full year, e.g. 1987
  int month = 1;     // 1-12
  int day = 1;       // 1-31
  long seconds = 0;  // seconds since midnight, 0..86399
};

// Serial status word bits (high byte line status, low byte modem status).
constexpr uint16_t kSerialTimeout = 0x8000;

// Printer status byte bits, as on the PC.
constexpr uint8_t kPrinterTimeout = 0x01;
constexpr uint8_t kPrinterIoError = 0x08;
constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterOutOfPaper = 0x20;
constexpr uint8_t kPrinterNotBusy = 0x80;

// What became of an outside command run by the platform (see the commands
// below and platform/command.h).
struct CommandResult {
  enum Outcome {
    notrun,     // it could not be started: code is the errno (ENOENT, EACCES, ...)
    exited,     // it ended by itself: code is its exit status
    signalled,  // a signal ended it: code is the signal
    timedout,   // it ran past its time limit and was killed
    stopped,    // it was stopped before its end (the operator, or the run ended)
  };
  Outcome outcome = notrun;
  int code = 0;
  // The first line it wrote to its standard error, without the line end,
  // at most kCommandErrLine bytes; "" when it wrote none.
  std::string errline;
  bool ok() const { return outcome == exited && code == 0; }
};
constexpr size_t kCommandErrLine = 160;

class Platform {
 public:
  virtual ~Platform() = default;

  // --- console life cycle ---
  // Takes the display and keyboard (the terminal backend starts curses).
  // Returns "" on success, else the one-line reason the console cannot be
  // used (for example a terminal smaller than 80x25); the caller prints it.
  virtual std::string consoleopen() = 0;
  // Gives the display back (the terminal backend ends curses).  Safe to call
  // when the console is not open.
  virtual void consoleclose() = 0;

  // --- keyboard ---
  // Waits for one key.  Never returns keys the PC could not produce.
  virtual RawKey waitkey() = 0;
  // True when a key is waiting (waitkey would not block).
  virtual bool keywaiting() = 0;

  // --- display ---
  virtual void putcell(int row, int col, uint16_t cell) = 0;
  // Puts the Unicode character u (one code page 437 lacks) with attribute
  // attr at (row, col), where the display can show it.  The default puts
  // the cell '?' with putcell.
  virtual void putforeign(int row, int col, char32_t u, uint8_t attr) {
    (void)u;
    putcell(row, col, static_cast<uint16_t>((attr << 8) | '?'));
  }
  virtual void setcursor(int row, int col) = 0;
  // Makes what putcell/setcursor did visible.
  virtual void present() = 0;
  // Sends every cell and the cursor to the display again at once, whatever
  // the backend believes the display already shows (other programs may
  // have written over it).  The default does nothing: a display that only
  // this program writes to needs no repaint.
  virtual void repaintall() {}
  // How many rows of the screen the display shows from the top: 25, or 24
  // on a display of 24 rows, which leaves the status line (row 25) out.
  virtual int shownrows() { return kScreenRows; }
  // The text video mode: 3 colour, 7 monochrome.
  virtual int videomode() = 0;
  virtual void setvideomode(int mode) = 0;

  // --- speaker and timer (ticks of 18.2 Hz) ---
  // Plays a tone of the timer divisor for n ticks.  A backend that can play
  // the tone's length waits it (the scripted backend's clock moves on); the
  // terminal, which has only its bell, rings it and returns at once.
  virtual void tone(unsigned divisor, unsigned ticks) = 0;
  // Waits n ticks, on every backend.
  virtual void waitticks(unsigned ticks) = 0;
  // Waits until a key is waiting or n ticks have passed, whichever comes
  // first: true when a key is waiting (waitkey would not block).  A key
  // typed meanwhile ends the wait as it arrives on a backend that can
  // block on its keyboard (the terminal); the default looks once a tick.
  virtual bool waitkeyfor(unsigned ticks) {
    for (unsigned waited = 0;; ++waited) {
      if (keywaiting()) return true;
      if (waited >= ticks) return false;
      waitticks(1);
    }
  }

  // --- clock ---
  virtual LocalTime now() = 0;

  // --- serial lines, port 0..3 = COM1..COM4 ---
  // Initialises the port with the PC parameter byte; returns the status word
  // (kSerialTimeout set when the line cannot be used).
  virtual uint16_t serialinit(int port, uint8_t params) = 0;
  // Why the last serialinit of port found the line unusable, for the
  // operator ("/dev/ttyS0: No such file or directory"); "" when it did not
  // fail or the backend cannot say.
  virtual std::string serialerror(int port) {
    (void)port;
    return "";
  }
  // Sends one byte; returns the status word.
  virtual uint16_t serialsend(int port, uint8_t byte) = 0;

  // --- printers, port 0..2 = LPT1..LPT3; each returns the status byte ---
  virtual uint8_t printerinit(int port) = 0;
  virtual uint8_t printersend(int port, uint8_t byte) = 0;
  virtual uint8_t printerstatus(int port) = 0;
  // Ends the current job.  A spooled job is handed over here and waited
  // for.  Returns "" when the job went out whole (or there was none to
  // end), else one line saying why it did not ("lp: Error - no default
  // destination available"); the port is ready for a new job either way.
  virtual std::string printerclose(int port) = 0;
  // True when the port's printer is a spooler: it takes a whole job at
  // printerclose, so nothing is printed before the job has ended.
  virtual bool printerspools(int /*port*/) { return false; }
  // Why the port's last status reported kPrinterIoError, in one line
  // ("/dev/usb/lp0: Permission denied", "lp: not found: install a print
  // spooler or set VELDRIX_LPT1"); "" when the status bits say it all.
  virtual std::string printerreason(int /*port*/) { return ""; }

  // --- commands (one at a time) ---
  // Starts argv: argv[0] is the program, looked up on PATH unless it holds
  // a '/', the rest are its arguments, passed as they are (no shell comes
  // between, so no argument can change what is run).  Its standard input
  // and output are /dev/null, its standard error is read for the result's
  // errline, every signal has its default action, and it runs in a process
  // group of its own.  A command still running from before is stopped
  // first.  Returns true when it runs; false, with r.outcome notrun and
  // r.code the reason (errno), when it could not be started.
  // REQUIRES: argv is not empty.
  virtual bool commandstart(const std::vector<std::string>& argv, CommandResult& r) = 0;
  // Does not wait.  Returns true, with r filled, once the command has
  // ended (it is then reaped); false while it runs.  With no command
  // started, returns true with r.outcome notrun and r.code 0.
  virtual bool commandended(CommandResult& r) = 0;
  // Ends the running command now (its whole process group is killed and
  // reaped).  r gets outcome why (timedout or stopped) and the error line
  // read so far.  Does nothing to r when no command runs.
  virtual void commandstop(CommandResult::Outcome why, CommandResult& r) = 0;

  // --- disk, environment, process ---
  // Free bytes on the file system holding the current directory.
  virtual uint64_t freebytes() = 0;
  virtual bool stdinisconsole() = 0;
  // The value of an environment variable, or nullptr when it is not set.
  virtual const char* envvar(const char* name) = 0;
  // Ctrl-Break (here: Ctrl-C, Ctrl-Z, Ctrl-\ as signals) checking.
  virtual void setbreakcheck(bool on) = 0;
  // Writes text to standard output (fatal messages, closing lines).
  virtual void writeout(const std::string& text) = 0;
  // Ends the process with the status.  The scripted backend throws
  // ScriptEnd instead, so a test can catch the end of a run.
  [[noreturn]] virtual void exitprocess(int status) = 0;

  // Routine run when the session is ended from outside (SIGHUP, SIGTERM):
  // the shell installs one that closes the database and the settings file
  // and then calls exitprocess.  The backend calls it from a key wait, never
  // from inside a signal handler.
  void setshutdownhook(void (*hook)()) { shutdownhook_ = hook; }

 protected:
  void (*shutdownhook_)() = nullptr;
};

// Runs argv with the platform's commands and waits for its end in slices
// of one tick (waitticks), so the caller keeps the program alive meanwhile:
// after every slice during() runs (it may read keys that are waiting and
// redraw the clock), and when it returns false the command is stopped
// (outcome stopped).  After limitticks ticks of waiting the command is
// stopped with outcome timedout.  A command that cannot be started gives
// notrun at once, without a call of during.  REQUIRES: argv is not empty.
CommandResult runcommand(const std::vector<std::string>& argv, unsigned limitticks,
                         const std::function<bool()>& during);

// The platform in use.  REQUIRES: setplatform was called before any use.
Platform& platform();
// Installs p (not owned) as the platform in use.
void setplatform(Platform* p);
// True when a platform is installed (low layers that may end the run use
// it to choose between the platform and plain standard output).
bool hasplatform();

}  // namespace vx
