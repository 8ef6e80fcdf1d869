// Fixture for the shell's screens on their own: a scripted platform with the
// console open on Monday 5 January 1987 at 09:00, and helpers that read the
// screen image back.  Rows and columns are 1-based, as on the console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace vxtest {

class ShellTest : public ::testing::Test {
 protected:
  vx::ScriptedPlatform p;

  void SetUp() override {
    p.setclock(1987, 1, 5, 9 * 3600);
    vx::setplatform(&p);
    vx::settoday(".");
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  // Runs fn; true when it returned, false when the script ran out of keys
  // while it waited for one.
  template <class Fn>
  bool run(Fn fn) {
    try {
      fn();
      return true;
    } catch (const vx::ScriptEnd&) {
      return false;
    }
  }

  // Row r of the screen image as 80 characters.
  static std::string row(int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(vx::ttycell(r, c) & 0xFF);
    return s;
  }
  static std::string trimmed(int r) {
    std::string s = row(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static std::string text(int r, int c, int n) { return row(r).substr(c - 1, n); }
  static int attrat(int r, int c) { return vx::ttycell(r, c) >> 8; }

  // Fills the screen image with a pattern of characters and attributes that
  // differs from cell to cell, so any cell put back wrong shows.
  static void pattern() {
    for (int r = 1; r <= 25; ++r) {
      vx::ttymove(r, 1);
      for (int c = 1; c <= 80; ++c) vx::ttyputc(1 + (r * 7 + c) % 15, 'A' + (r + c) % 26);
    }
  }
  static std::array<uint16_t, 2000> image() {
    std::array<uint16_t, 2000> a{};
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) a[(r - 1) * 80 + c - 1] = vx::ttycell(r, c);
    return a;
  }
};

}  // namespace vxtest
