// Terminal backend: the keyboard.
//
// The terminal library turns the escape sequences of the terminal's
// description into key codes; this file turns those into the PC keyboard's
// character and scan codes, and drops what a PC keyboard could not give:
// Alt-letter (Esc followed at once by a character) and escape sequences
// that neither the description nor the common fallbacks below name.
// Characters beyond ASCII arrive as UTF-8 (whatever the locale: terminals
// and multiplexers send it): one that code page 437 holds becomes its
// byte, as the PC keyboard gives it; one it lacks is passed on as a
// foreign key, for the console to refuse with a word; bytes that are no
// UTF-8 are dropped, each alone.
//
// A change of size repaints; below 80x24 a notice stands in for the screen
// and keys are held back until the terminal is big enough again.
//
// Waiting is done in slices of kSliceMs so that a SIGHUP or SIGTERM noted by
// the signal handler is acted on within that time.
#include <curses.h>

#include <chrono>
#include <cstdlib>

#include "platform/posixhost.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_platform.h"

namespace vx {

namespace {

constexpr int kSliceMs = 200;
// Keys held at most while the terminal is too small.
constexpr size_t kHeldMax = 256;
// How long the rest of an unknown escape sequence, or of a UTF-8
// character, may take to arrive.
constexpr int kSequenceMs = 50;

// The number of bytes that follow lead byte b of a UTF-8 character, or -1
// for a byte that begins none (a continuation byte, 0xC0, 0xC1, 0xF5 up).
int utf8follow(int b) {
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return -1;
}

// Keys by the sequences terminals commonly send for them, bound in the
// order listed.  cap names a terminfo capability outside the standard set
// whose sequence (where the description has it) means this key too.  The
// sequences are those of xterm and the VT220 and their followers; they are
// bound whatever the terminal type says, so a description that lacks a key
// (TERM=vt100 has no PgUp) or names one form while the terminal (or a
// multiplexer in between) sends another still gives the key.  A sequence
// the description names itself keeps the description's meaning, and one
// that would clash with a named sequence (one a prefix of the other) is left
// out.
struct NamedKey {
  const char* cap;  // extended capability name, or nullptr
  const char* sequences[4];
  uint8_t scan;
};

constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", {"\033[1;5D", nullptr, nullptr, nullptr}, 115},   // Ctrl-Left
    {"kRIT5", {"\033[1;5C", nullptr, nullptr, nullptr}, 116},   // Ctrl-Right
    {"kEND5", {"\033[1;5F", nullptr, nullptr, nullptr}, 117},   // Ctrl-End
    {nullptr, {"\033[1~", "\033[H", "\033OH", "\033[7~"}, 71},  // Home
    {nullptr, {"\033[4~", "\033[F", "\033OF", "\033[8~"}, 79},  // End
    {nullptr, {"\033[5~", nullptr, nullptr, nullptr}, 73},      // PgUp
    {nullptr, {"\033[6~", nullptr, nullptr, nullptr}, 81},      // PgDn
    {nullptr, {"\033[3~", nullptr, nullptr, nullptr}, 83},      // Del
    {nullptr, {"\033[A", "\033OA", nullptr, nullptr}, 72},     // Up
    {nullptr, {"\033[B", "\033OB", nullptr, nullptr}, 80},     // Down
    {nullptr, {"\033[C", "\033OC", nullptr, nullptr}, 77},     // Right
    {nullptr, {"\033[D", "\033OD", nullptr, nullptr}, 75},     // Left
    {nullptr, {"\033OP", "\033[11~", nullptr, nullptr}, 59},   // F1
    {nullptr, {"\033OQ", "\033[12~", nullptr, nullptr}, 60},   // F2
    {nullptr, {"\033OR", "\033[13~", nullptr, nullptr}, 61},   // F3
    {nullptr, {"\033OS", "\033[14~", nullptr, nullptr}, 62},   // F4
    {nullptr, {"\033[15~", nullptr, nullptr, nullptr}, 63},     // F5
    {nullptr, {"\033[17~", nullptr, nullptr, nullptr}, 64},     // F6
    {nullptr, {"\033[18~", nullptr, nullptr, nullptr}, 65},     // F7
    {nullptr, {"\033[19~", nullptr, nullptr, nullptr}, 66},     // F8
    {nullptr, {"\033[20~", nullptr, nullptr, nullptr}, 67},     // F9
    {nullptr, {"\033[21~", nullptr, nullptr, nullptr}, 68},     // F10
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
      // Named by the description (its meaning stands) or clashing with a
      // named sequence: left as it is.
      if (seq == nullptr || key_defined(seq) != 0) continue;
      const int code = freekeycode(mine);
      if (code == 0 || define_key(seq, code) != OK) continue;
      mine.push_back(code);
      bound_.push_back(Bound{code, k.scan});
    }
  }
}

TerminalPlatform::Event TerminalPlatform::readevent(int ms) {
  Event e;
  if (!open_) return e;
  wtimeout(input_, ms);
  // Byte by byte: the library's wide-character read gathers the bytes of a
  // character and, on a byte that begins none, swallows what follows it.
  // Here UTF-8 is put together by utf8key, and a byte that is no part of it
  // is dropped on its own while the keys around it arrive.
  const int r = wgetch(input_);
  if (r == ERR) return e;
  if (r >= KEY_MIN) {
    e.kind = r == KEY_RESIZE ? Event::resize : Event::function;
  } else {
    e.kind = Event::character;
  }
  e.value = r;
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

// Reads the rest of the UTF-8 character that lead byte lead begins and
// makes it a key.  A byte that does not continue it is put back (it is the
// next key, or is dropped in its turn); the cut character is dropped.
TerminalPlatform::Take TerminalPlatform::utf8key(int lead, RawKey& out) {
  const int more = utf8follow(lead);
  if (more < 0) return Take::dropped;
  char32_t u = static_cast<char32_t>(lead & (0x3F >> more));
  for (int k = 0; k < more; ++k) {
    const Event e = readevent(kSequenceMs);
    if (e.kind != Event::character || e.value < 0x80 || e.value > 0xBF) {
      held_ = e;
      return Take::dropped;
    }
    u = (u << 6) | static_cast<char32_t>(e.value & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point are no
  // characters.
  constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (u < kLeast[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return Take::dropped;
  const int b = cp437typed(u);
  if (b >= 0) {
    out = RawKey{static_cast<uint8_t>(b), 0};
  } else {
    out = RawKey{0, 0, u};
  }
  return Take::key;
}

TerminalPlatform::Take TerminalPlatform::takekey(int ms, RawKey& out) {
  const Event e = nextevent(ms);
  switch (e.kind) {
    case Event::none:
      return Take::nothing;
    case Event::resize:
      sizechanged();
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
  if (c < 0 || c > 255) return Take::dropped;
  if (c > 127) return utf8key(c, out);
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
  // The hook normally ends the process itself; if it returns, end here
  // (exitprocess gives the status of a run ended by a signal).
  TerminalPlatform::exitprocess(1);
}

// While the terminal is too small nothing is delivered: keys read then are
// held, in order, and given out once it is big enough again (beyond
// kHeldMax they are dropped).
RawKey TerminalPlatform::waitkey() {
  for (;;) {
    if (!small_ && !ready_.empty()) {
      const RawKey k = ready_.front();
      ready_.pop_front();
      return k;
    }
    if (hostsignalled()) endsession();
    if (!open_) return RawKey{27, 0};
    RawKey k;
    if (takekey(kSliceMs, k) == Take::key) {
      if (!small_ && ready_.empty()) return k;
      if (ready_.size() < kHeldMax) ready_.push_back(k);
    }
  }
}

bool TerminalPlatform::keywaiting() {
  if (!small_ && !ready_.empty()) return true;
  if (hostsignalled()) endsession();
  if (!open_) return false;
  for (;;) {
    RawKey k;
    const Take t = takekey(0, k);
    if (t == Take::nothing) return !small_ && !ready_.empty();
    if (t == Take::key && ready_.size() < kHeldMax) ready_.push_back(k);
    if (!small_ && !ready_.empty()) return true;
  }
}

// Blocks on the keyboard for the time given (in slices, for the signals),
// so that a key ends the wait the moment it arrives.
bool TerminalPlatform::waitkeyfor(unsigned ticks) {
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::nanoseconds(uint64_t{ticks} * 10'000'000'000ULL / 182ULL);
  for (;;) {
    if (keywaiting()) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock::now()).count();
    if (left <= 0) return false;
    if (!open_) {
      waitticks(ticks);
      return false;
    }
    RawKey k;
    if (takekey(static_cast<int>(left < kSliceMs ? left : kSliceMs), k) == Take::key && ready_.size() < kHeldMax)
      ready_.push_back(k);
  }
}

}  // namespace vx
