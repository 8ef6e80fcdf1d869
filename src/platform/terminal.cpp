// Terminal backend: console life cycle, the display and the host services.
//
// The backend keeps its own copy of the 2000 cells it was given, so that a
// resize (or a change of video mode, or the console's repaint) can repaint
// everything without asking the console.  putcell only notes a cell;
// present() sends what changed (terminal_output.cpp writes the bytes
// itself through the terminal's description, not through the library's
// screen update, which costs several times as much per change).  While the
// terminal is smaller than 80x24 the cells are only kept, and a one-line
// notice stands in for the screen until it is big enough again.  On exactly
// 24 rows the screen shows rows 1-24 and leaves the status line out.  Rows
// and columns are 0-based.
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/posixhost.h"
#include "platform/terminal.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_platform.h"

namespace vx {

namespace {

constexpr int kEscDelayMs = 50;
// The longest slice of a tick wait: a signal is acted on within it.
constexpr int kSliceMs = 100;
// How long start-up waits for the terminal to take the size it was asked
// for, and how often it looks.
constexpr int kGrowWaitMs = 600;
constexpr int kGrowPollMs = 20;

// The terminal's size from the kernel, when the output is a terminal.
bool kernelsize(int& rows, int& cols) {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

// The smallest terminal the screen is shown on: 80x24, the status line
// then left out.
constexpr int kLeastRows = kScreenRows - 1;

bool bigenough(int rows, int cols) { return rows >= kLeastRows && cols >= kScreenCols; }

// True when TERM names a terminal of the VT family, which shows only its
// own character sets, whatever the locale.
bool vtfamily() {
  const char* term = std::getenv("TERM");
  return term != nullptr && term[0] == 'v' && term[1] == 't' && term[2] >= '0' && term[2] <= '9';
}

// True when TERM names a terminal that takes xterm's window-size request
// (or a multiplexer, which ignores it harmlessly).  Other terminals are not
// sent sequences they may not know.
bool takesresize() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  static const char* const kFamilies[] = {"xterm", "rxvt", "vte",  "gnome", "konsole", "putty",
                                          "kitty", "foot", "alacritty", "wezterm", "st-", "tmux",
                                          "screen"};
  for (const char* f : kFamilies)
    if (std::strncmp(term, f, std::strlen(f)) == 0) return true;
  return false;
}

// Asks the terminal to grow to at least 80x25 (keeping a larger width or
// height) with the window-size control sequence, then waits a little for
// a usable size to reach the kernel.  rows and cols are the size then.
void asktogrow(int& rows, int& cols) {
  if (!takesresize()) return;
  char request[32];
  std::snprintf(request, sizeof request, "\033[8;%d;%dt", rows > kScreenRows ? rows : kScreenRows,
                cols > kScreenCols ? cols : kScreenCols);
  std::fputs(request, stdout);
  std::fflush(stdout);
  for (int waited = 0; waited < kGrowWaitMs; waited += kGrowPollMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kGrowPollMs));
    if (kernelsize(rows, cols) && bigenough(rows, cols)) return;
  }
}

}  // namespace

std::string toosmallmessage(int rows, int cols) {
  return "screen must be at least 80 by 24 (it is " + std::to_string(cols) + " by " +
         std::to_string(rows) + "): enlarge the window";
}

std::string cannotaddressmessage() {
  const char* term = std::getenv("TERM");
  std::string name = term != nullptr && term[0] != '\0' ? term : "not set";
  if (name.size() > 20) name.resize(20);
  return "the terminal cannot address the cursor (TERM is " + name + ")";
}

std::unique_ptr<Platform> maketerminalplatform() { return std::make_unique<TerminalPlatform>(); }

TerminalPlatform::~TerminalPlatform() {
  closeports();
  consoleclose();
}

std::string TerminalPlatform::consoleopen() {
  if (open_) return "";
  // Before the library starts: it then leaves SIGTERM to us.
  hostcatchsignals();
  int rows = 0, cols = 0;
  if (kernelsize(rows, cols) && !bigenough(rows, cols)) {
    asktogrow(rows, cols);
    if (!bigenough(rows, cols)) return toosmallmessage(rows, cols);
  }

  // Only the character type follows the user's locale; numbers and the
  // like stay in the C locale for the rest of the program.
  std::setlocale(LC_CTYPE, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && !vtfamily();

  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (s == nullptr) return "terminal type not known";
  set_term(s);
  std::string refused;
  // A terminal that cannot put the cursor at a row and column (TERM=dumb, a
  // printing terminal) would show nothing usable.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) refused = cannotaddressmessage();
  else if (!bigenough(LINES, COLS)) refused = toosmallmessage(LINES, COLS);
  WINDOW* input = refused.empty() ? newpad(1, 1) : nullptr;
  if (refused.empty() && input == nullptr) refused = "ttyopen: insufficient memory";
  if (!refused.empty()) {
    endwin();
    delscreen(s);
    return refused;
  }
  screen_ = s;
  input_ = input;
  open_ = true;
  small_ = false;
  shownrows_ = LINES < kScreenRows ? kLeastRows : kScreenRows;

  if (breakcheck_) {
    cbreak();
  } else {
    raw();
  }
  noecho();
  nonl();  // Enter stays 13, Ctrl-J stays 10
  // All eight bits of every byte, so that the bytes of a UTF-8 character
  // are seen as such rather than as the ASCII characters below them.
  meta(input_, TRUE);
  intrflush(input_, FALSE);
  keypad(input_, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(1);

  loadcaps();
  ncolours_ = tigetnum(const_cast<char*>("colors"));
  hascolours_ = ncolours_ >= 8 && caps_.setaf != nullptr && caps_.setab != nullptr;
  if (!hascolours_) ncolours_ = 0;
  canblink_ = caps_.blink != nullptr;
  mode_ = hascolours_ ? 3 : 7;
  choosecolours();

  bindkeys();
  held_ = Event{};
  ready_.clear();
  repaint();
  return "";
}

void TerminalPlatform::consoleclose() {
  if (!open_) return;
  outfinish();
  open_ = false;
  delwin(input_);
  input_ = nullptr;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fflush(stdout);
}

void TerminalPlatform::choosecolours() {
  if (!hascolours_ || mode_ == 7) {
    colours_ = TermColours::none;
  } else {
    colours_ = ncolours_ >= 16 ? TermColours::sixteen : TermColours::eight;
  }
}

void TerminalPlatform::repaint() {
  if (!open_) return;
  if (small_) {
    shownotice();
    return;
  }
  outclear();
  outpresent();
}

bool TerminalPlatform::sizechanged() {
  small_ = !bigenough(LINES, COLS);
  shownrows_ = LINES < kScreenRows ? kLeastRows : kScreenRows;
  repaint();
  return small_;
}

void TerminalPlatform::shownotice() {
  const std::string full = toosmallmessage(LINES, COLS);
  const std::string text =
      static_cast<int>(full.size()) <= COLS ? full : "enlarge the window to 80 by 25";
  outclear();
  outmove(0, 0);
  out_ += text.substr(0, static_cast<size_t>(COLS > 0 ? COLS - 1 : 0));
  termrow_ = termcol_ = -1;
  outmove(0, 0);
  outflush();
}

void TerminalPlatform::repaintall() { repaint(); }

void TerminalPlatform::storecell(int row, int col, uint16_t cell, char32_t foreign) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  const int i = row * kScreenCols + col;
  cells_[i] = cell;
  foreign_[i] = foreign;
  dirty_.set(i);
}

void TerminalPlatform::putcell(int row, int col, uint16_t cell) { storecell(row, col, cell, 0); }

void TerminalPlatform::putforeign(int row, int col, char32_t u, uint8_t attr) {
  storecell(row, col, static_cast<uint16_t>((attr << 8) | '?'), u);
}

void TerminalPlatform::setcursor(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  currow_ = row;
  curcol_ = col;
}

void TerminalPlatform::present() {
  if (!open_ || small_) return;
  outpresent();
}

void TerminalPlatform::setvideomode(int mode) {
  mode_ = mode;
  choosecolours();
  repaint();
}

void TerminalPlatform::tone(unsigned divisor, unsigned /*ticks*/) {
  // The terminal has one sound: the bell stands for the error bell and the
  // alert; clicks and other tones stay silent.  The bell has no length to
  // wait, so the keyboard is never held up by it.
  if (open_ && (divisor == 18000 || divisor == 8000)) beep();
}

void TerminalPlatform::waitticks(unsigned ticks) {
  // In slices, so that a signal ending the session is acted on within one.
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::nanoseconds(uint64_t{ticks} * 10'000'000'000ULL / 182ULL);
  for (;;) {
    if (open_ && !ending_ && hostsignalled()) endsession();
    const auto now = clock::now();
    if (now >= end) return;
    std::this_thread::sleep_for(std::min<clock::duration>(end - now, std::chrono::milliseconds(kSliceMs)));
  }
}

LocalTime TerminalPlatform::now() { return hostnow(); }

uint64_t TerminalPlatform::freebytes() { return hostfreebytes(); }

bool TerminalPlatform::stdinisconsole() { return isatty(STDIN_FILENO) == 1; }

const char* TerminalPlatform::envvar(const char* name) { return std::getenv(name); }

void TerminalPlatform::setbreakcheck(bool on) {
  breakcheck_ = on;
  if (!open_) return;
  if (on) {
    noraw();
    cbreak();
  } else {
    raw();
  }
}

void TerminalPlatform::writeout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalPlatform::exitprocess(int status) {
  // A run ended by a signal tells so by its status, as a shell reports it.
  if (ending_ && hostendsignal() != 0) status = 128 + hostendsignal();
  closeports();
  consoleclose();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace vx

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of the sanitizer build reads these.  When newterm fails
// (an unknown TERM), the curses library keeps the screen it had begun to
// build and offers no call that frees it: its leak, not ours, and the
// only one suppressed, quietly (the report would land on the screen).
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
