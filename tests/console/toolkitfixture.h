// Test fixture for the input toolkit (line editor, prompts, menus, labels,
// date prompt): a scripted platform with the console open on Monday
// 5 January 1987 at 14:07, error bells on, and helpers that queue keys and
// read the screen image back.  Rows and columns are 1-based, as in the
// console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace vxtest {

// Keys of the PC keyboard by scan code.
constexpr int kF1 = 59;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kDel = 83;

// One step of a key script: a run of character keys, or one extended key.
struct Key {
  std::string text;  // character keys, when scan is 0
  int scan = 0;
  Key(const char* t) : text(t) {}
  Key(int s) : scan(s) {}
};

class ToolkitTest : public ::testing::Test {
 protected:
  vx::ScriptedPlatform p;

  void SetUp() override {
    p.setclock(1987, 1, 5, 14 * 3600 + 7 * 60);
    vx::setplatform(&p);
    vx::settoday(".");
    vx::ttysetoptions(true, false, false, true);
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  // Queues the keys of a script in order.
  void keys(std::initializer_list<Key> script) {
    for (const Key& k : script) {
      if (k.scan != 0)
        p.ext(static_cast<uint8_t>(k.scan));
      else
        p.type(k.text);
    }
  }

  // Runs fn; true when it returned, false when the script ran out of keys
  // while it was waiting for one.
  template <class Fn>
  bool run(Fn fn) {
    try {
      fn();
      return true;
    } catch (const vx::ScriptEnd&) {
      return false;
    }
  }

public:
  // Row r of the screen image as 80 characters.
  static std::string row(int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(vx::ttycell(r, c) & 0xFF);
    return s;
  }
  // Row r with its trailing blanks cut.
  static std::string trimmed(int r) {
    std::string s = row(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // n characters of row r from column c.
  static std::string text(int r, int c, int n) { return row(r).substr(c - 1, n); }
  static int attrat(int r, int c) { return vx::ttycell(r, c) >> 8; }

protected:
  // Error bells sounded so far (each is one tone of divisor 18000).
  int bells() const {
    int n = 0;
    for (const auto& t : p.tones())
      if (t.divisor == 18000) ++n;
    return n;
  }
};

}  // namespace vxtest
