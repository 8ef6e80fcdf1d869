// Terminal backend: console life cycle, the display and the host services.
//
// The backend keeps its own copy of the 2000 cells it was given, so that a
// resize (or a change of video mode, or the console's repaint) can repaint
// everything without asking the console.  Cells are drawn into the
// library's window at once and reach the terminal at present().  While the
// terminal is smaller than 80x25 the cells are only kept, and a one-line
// notice stands in for the screen until it is big enough again.  Rows and
// columns are 0-based.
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

bool bigenough(int rows, int cols) { return rows >= kScreenRows && cols >= kScreenCols; }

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
// the new size to reach the kernel.  rows and cols are the size then.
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
  return "screen must be at least 80 by 25 (it is " + std::to_string(cols) + " by " +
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
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (s == nullptr) return "terminal type not known";
  set_term(s);
  std::string refused;
  // A terminal that cannot put the cursor at a row and column (TERM=dumb, a
  // printing terminal) would show nothing usable.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) refused = cannotaddressmessage();
  else if (!bigenough(LINES, COLS)) refused = toosmallmessage(LINES, COLS);
  if (!refused.empty()) {
    endwin();
    delscreen(s);
    return refused;
  }
  screen_ = s;
  open_ = true;
  small_ = false;

  if (breakcheck_) {
    cbreak();
  } else {
    raw();
  }
  noecho();
  nonl();  // Enter stays 13, Ctrl-J stays 10
  // All eight bits of every byte, so that a byte from 0x80 up is seen as
  // such and dropped rather than read as the ASCII character below it.
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(1);

  hascolours_ = false;
  if (has_colors() && start_color() == OK && COLORS >= 8) hascolours_ = true;
  ncolours_ = hascolours_ ? COLORS : 0;
  canblink_ = (termattrs() & A_BLINK) != 0;
  mode_ = hascolours_ ? 3 : 7;
  pairs_.fill(0);
  nextpair_ = 1;
  choosecolours();

  bindkeys();
  held_ = Event{};
  ready_.clear();
  repaint();
  return "";
}

void TerminalPlatform::consoleclose() {
  if (!open_) return;
  open_ = false;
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

short TerminalPlatform::pairfor(int fg, int bg) {
  short& p = pairs_[(fg & 15) * 8 + (bg & 7)];
  if (p == 0) {
    // Pairs run out only on a terminal with very few; the default pair is
    // then the best there is.
    if (nextpair_ >= COLOR_PAIRS || init_pair(nextpair_, static_cast<short>(fg),
                                              static_cast<short>(bg)) != OK)
      return 0;
    p = nextpair_++;
  }
  return p;
}

void TerminalPlatform::drawcell(int row, int col) {
  const uint16_t cell = cells_[row * kScreenCols + col];
  const uint8_t ch = cell & 0xFF;
  const TermStyle st = blinkstandin(attrstyle(static_cast<uint8_t>(cell >> 8), colours_), canblink_);
  attr_t a = A_NORMAL;
  if (st.bold) a |= A_BOLD;
  if (st.blink) a |= A_BLINK;
  if (st.underline) a |= A_UNDERLINE;
  if (st.reverse) a |= A_REVERSE;
  const short pair = st.fg >= 0 ? pairfor(st.fg, st.bg) : 0;
  if (unicode_) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437unicode(ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  } else {
    chtype c;
    if (ch >= 0x20 && ch < 0x7F) {
      c = ch;
    } else if (ch == 0) {
      c = ' ';
    } else if (const char acs = cp437acs(ch); acs != 0) {
      c = NCURSES_ACS(acs);
    } else {
      c = '?';
    }
    mvwaddch(stdscr, row, col, c | a | COLOR_PAIR(pair));
  }
}

void TerminalPlatform::repaint() {
  if (!open_) return;
  if (small_) {
    shownotice();
    return;
  }
  werase(stdscr);
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) drawcell(r, c);
  wmove(stdscr, currow_, curcol_);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

bool TerminalPlatform::sizechanged() {
  small_ = !bigenough(LINES, COLS);
  repaint();
  return small_;
}

void TerminalPlatform::shownotice() {
  const std::string full = toosmallmessage(LINES, COLS);
  const std::string text =
      static_cast<int>(full.size()) <= COLS ? full : "enlarge the window to 80 by 25";
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, text.c_str(), COLS);
  wmove(stdscr, 0, 0);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void TerminalPlatform::repaintall() { repaint(); }

void TerminalPlatform::putcell(int row, int col, uint16_t cell) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  cells_[row * kScreenCols + col] = cell;
  if (open_ && !small_) drawcell(row, col);
}

void TerminalPlatform::setcursor(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  currow_ = row;
  curcol_ = col;
}

void TerminalPlatform::present() {
  if (!open_ || small_) return;
  wmove(stdscr, currow_, curcol_);
  wrefresh(stdscr);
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
