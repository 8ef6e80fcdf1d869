// Terminal backend: the keyboard.
//
// The terminal library turns the escape sequences of the terminal's
// description into key codes; this file turns those into the PC keyboard's
// character and scan codes, and drops what a PC keyboard could not give:
// Alt-letter (Esc followed at once by a character), escape sequences the
// description does not name, and characters outside 7-bit ASCII.
//
// Waiting is done in slices of kSliceMs so that a SIGHUP or SIGTERM noted by
// the signal handler is acted on within that time.
#include <curses.h>

#include <cstdlib>

#include "platform/posixhost.h"
#include "platform/terminal_platform.h"

namespace vx {

namespace {

constexpr int kSliceMs = 200;
// How long the rest of an unknown escape sequence may take to arrive.
constexpr int kSequenceMs = 50;

// Keys named by terminfo capabilities outside the standard set, with the
// sequences terminals commonly send for them when their description lacks
// the name.  The Home and End lines cover terminals whose description
// names one form while the terminal (or a multiplexer in between) sends
// another.
struct NamedKey {
  const char* cap;  // extended capability name, or nullptr
  const char* sequences[3];
  uint8_t scan;
};

constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", {"\033[1;5D", nullptr, nullptr}, 115},      // Ctrl-Left
    {"kRIT5", {"\033[1;5C", nullptr, nullptr}, 116},      // Ctrl-Right
    {"kEND5", {"\033[1;5F", nullptr, nullptr}, 117},      // Ctrl-End
    {nullptr, {"\033[1~", "\033[H", "\033OH"}, 71},       // Home
    {nullptr, {"\033[4~", "\033[F", "\033OF"}, 79},       // End
};

// A key code no sequence is bound to, above the library's own and those it
// gave the terminal's extended names, and not yet in use.
int freekeycode(const std::vector<int>& used) {
  for (int code = KEY_MAX + 1; code < KEY_MAX + 4096; ++code) {
    bool taken = false;
    for (int u : used) taken = taken || u == code;
    if (taken) continue;
    char* s = keybound(code, 0);
    if (s == nullptr) return code;
    std::free(s);
  }
  return 0;
}

}  // namespace

void TerminalPlatform::bindkeys() {
  bound_.clear();
  std::vector<int> mine;
  for (const NamedKey& k : kNamedKeys) {
    if (k.cap != nullptr) {
      char* s = tigetstr(k.cap);
      if (s != nullptr && s != reinterpret_cast<char*>(-1)) {
        const int code = key_defined(s);
        if (code > 0) bound_.push_back(Bound{code, k.scan});
      }
    }
    for (const char* seq : k.sequences) {
      if (seq == nullptr) continue;
      int code = key_defined(seq);
      if (code == 0) {
        code = freekeycode(mine);
        if (code == 0 || define_key(seq, code) != OK) continue;
        mine.push_back(code);
      }
      if (code > 0) bound_.push_back(Bound{code, k.scan});
    }
  }
}

TerminalPlatform::Event TerminalPlatform::readevent(int ms) {
  Event e;
  if (!open_) return e;
  wtimeout(stdscr, ms);
  wint_t wch = 0;
  const int r = wget_wch(stdscr, &wch);
  if (r == KEY_CODE_YES) {
    e.kind = wch == KEY_RESIZE ? Event::resize : Event::function;
    e.value = static_cast<int>(wch);
  } else if (r == OK) {
    e.kind = Event::character;
    e.value = static_cast<int>(wch);
  }
  return e;
}

TerminalPlatform::Event TerminalPlatform::nextevent(int ms) {
  if (held_.kind != Event::none) {
    const Event e = held_;
    held_ = Event{};
    return e;
  }
  return readevent(ms);
}

// Reads and discards the rest of an escape sequence the terminal's
// description does not name.  A CSI sequence (Esc [) ends with a byte in
// 0x40..0x7E; an SS3 sequence (Esc O) has one byte more.
void TerminalPlatform::dropsequence(int introducer) {
  for (int i = 0; i < 32; ++i) {
    const Event e = readevent(kSequenceMs);
    if (e.kind == Event::none) return;
    if (e.kind != Event::character) {
      held_ = e;
      return;
    }
    if (introducer == 'O') return;
    if (i > 0 || e.value != '[') {  // Esc [ [ A: the Linux console's F1
      if (e.value >= 0x40 && e.value <= 0x7E) return;
    }
  }
}

TerminalPlatform::Take TerminalPlatform::functionkey(int code, RawKey& out) {
  for (const Bound& b : bound_) {
    if (b.code == code) {
      out = RawKey{0, b.scan};
      return Take::key;
    }
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    out = RawKey{0, static_cast<uint8_t>(59 + (code - KEY_F(1)))};
    return Take::key;
  }
  uint8_t scan = 0;
  switch (code) {
    case KEY_BACKSPACE: out = RawKey{8, 0}; return Take::key;
    case KEY_ENTER: out = RawKey{13, 0}; return Take::key;
    case KEY_HOME: case KEY_A1: case KEY_FIND: scan = 71; break;
    case KEY_UP: scan = 72; break;
    case KEY_PPAGE: case KEY_A3: scan = 73; break;
    case KEY_LEFT: scan = 75; break;
    case KEY_RIGHT: scan = 77; break;
    case KEY_END: case KEY_C1: case KEY_SELECT: scan = 79; break;
    case KEY_DOWN: scan = 80; break;
    case KEY_NPAGE: case KEY_C3: scan = 81; break;
    case KEY_IC: scan = 82; break;
    case KEY_DC: scan = 83; break;
    case KEY_BTAB: scan = 15; break;  // Shift-Tab
    default: return Take::dropped;
  }
  out = RawKey{0, scan};
  return Take::key;
}

TerminalPlatform::Take TerminalPlatform::takekey(int ms, RawKey& out) {
  const Event e = nextevent(ms);
  switch (e.kind) {
    case Event::none:
      return Take::nothing;
    case Event::resize:
      repaint();
      return Take::dropped;
    case Event::function:
      return functionkey(e.value, out);
    case Event::character:
      break;
  }
  const int c = e.value;
  if (c == 27) {
    // The library has already waited the escape delay for a sequence it
    // knows; whatever came with the Esc is waiting now.
    const Event n = readevent(0);
    if (n.kind == Event::character && n.value != 27) {
      if (n.value == '[' || n.value == 'O') dropsequence(n.value);
      return Take::dropped;  // Alt-something
    }
    held_ = n;  // nothing, another Esc, a function key or a resize
    out = RawKey{27, 0};
    return Take::key;
  }
  if (c < 0 || c > 127) return Take::dropped;
  if (c == 127) {
    out = RawKey{8, 0};  // DEL from a Backspace key
  } else if (c == 0) {
    out = RawKey{0, 3};  // Ctrl-@: the PC gives it as an extended key
  } else {
    out = RawKey{static_cast<uint8_t>(c), 0};
  }
  return Take::key;
}

[[noreturn]] void TerminalPlatform::endsession() {
  if (!ending_) {
    ending_ = true;
    if (shutdownhook_ != nullptr) shutdownhook_();
  }
  // The hook normally ends the process itself; if it returns, end here.
  closeports();
  consoleclose();
  std::exit(1);
}

RawKey TerminalPlatform::waitkey() {
  for (;;) {
    if (!ready_.empty()) {
      const RawKey k = ready_.front();
      ready_.pop_front();
      return k;
    }
    if (hostsignalled()) endsession();
    if (!open_) return RawKey{27, 0};
    RawKey k;
    if (takekey(kSliceMs, k) == Take::key) return k;
  }
}

bool TerminalPlatform::keywaiting() {
  if (!ready_.empty()) return true;
  if (hostsignalled()) endsession();
  if (!open_) return false;
  for (;;) {
    RawKey k;
    const Take t = takekey(0, k);
    if (t == Take::nothing) return false;
    if (t == Take::key) {
      ready_.push_back(k);
      return true;
    }
  }
}

}  // namespace vx
