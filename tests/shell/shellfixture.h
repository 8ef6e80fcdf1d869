// Fixture for the shell's screens on their own: a scripted platform with the
// console open on Monday 5 January 1987 at 09:00, and helpers that read the
// screen image back.  Rows and columns are 1-based, as on the console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/testclock.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace vxtest {

// row, trimmed, text and attrat come from ImageReaders.
class ShellTest : public ::testing::Test, public ImageReaders {
 protected:
  vx::ScriptedPlatform p;

  void SetUp() override {
    vxtest::resetmodules();
    startonmonday(p, 9);
    vx::settoday(".");
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  // Runs fn; true when it returned, false when the script ran out of keys
  // while it waited for one.
  template <class Fn>
  bool run(Fn fn) {
    return runscript(fn);
  }

  // Fills the screen image with a pattern of characters and attributes that
  // differs from cell to cell, so any cell put back wrong shows.
  static void pattern() {
    for (int r = 1; r <= 25; ++r) {
      vx::ttymove(r, 1);
      for (int c = 1; c <= 80; ++c) vx::ttyputc(1 + (r * 7 + c) % 15, 'A' + (r + c) % 26);
    }
  }
  static ImageCells image() { return imagecells(); }
};

}  // namespace vxtest
