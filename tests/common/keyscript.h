// Key scripts for the scripted platform: the PC scan codes of the extended
// keys the tests press, a script step type, the routine that queues a
// script and one that runs code until the script runs out; and the count of
// error bells the keys caused.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scripted.h"

namespace vxtest {

// Keys of the PC keyboard by scan code.
constexpr int kF1 = 59;
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kDel = 83;
constexpr int kCLeft = 115;
constexpr int kCRight = 116;
constexpr int kCEnd = 117;

// One step of a key script: a run of character keys (code page 437
// bytes), one extended key, or one typed character that code page 437
// lacks (Key::foreign).
struct Key {
  std::string text;  // character keys, when scan and foreignch are 0
  int scan = 0;
  char32_t foreignch = 0;
  Key(const char* t) : text(t) {}
  Key(int s) : scan(s) {}
  static Key foreign(char32_t u) {
    Key k("");
    k.foreignch = u;
    return k;
  }
};

// Queues the keys of script (any range of Key) on p, in order.
template <class Script>
void queuekeys(vx::ScriptedPlatform& p, const Script& script) {
  for (const Key& k : script) {
    if (k.foreignch != 0)
      p.foreign(k.foreignch);
    else if (k.scan != 0)
      p.ext(static_cast<uint8_t>(k.scan));
    else
      p.type(k.text);
  }
}

// Runs fn; true when it returned, false when the script ran out of keys
// while it waited for one (the scripted platform threw vx::ScriptEnd).
template <class Fn>
bool runscript(Fn fn) {
  try {
    fn();
    return true;
  } catch (const vx::ScriptEnd&) {
    return false;
  }
}

// Error bells sounded on p so far (each is one tone of divisor 18000).
inline int errorbells(const vx::ScriptedPlatform& p) {
  int n = 0;
  for (const auto& t : p.tones())
    if (t.divisor == 18000) ++n;
  return n;
}

}  // namespace vxtest
