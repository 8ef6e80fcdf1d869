// Test fixture for the console: a scripted platform, a fresh temporary
// working directory (screen.sav lands there), and readers for the image.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/scripted.h"

namespace vx {

// 80 '#' with text laid over from column col (1-based).
inline std::string rowwith(int col, const std::string& text) {
  std::string s(80, '#');
  s.replace(col - 1, text.size(), text);
  return s;
}

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedPlatform sp;
  vxtest::TempWorkDir tmpdir;

  void SetUp() override {
    vxtest::resetmodules();
    setplatform(&sp);
    ASSERT_NO_FATAL_FAILURE(tmpdir.enter("vxconsole"));
  }

  void TearDown() override { tmpdir.leave(); }

  // Opens the console in COL_CYAN, sends the first full refresh and forgets
  // what it sent, so a test sees only the puts of its own changes.
  void open() {
    ttyopen(colour(COL_CYAN));
    ttyrefresh();
    sp.clearputs();
  }

  // Characters of image row r (1-based), 80 bytes.
  static std::string imagerow(int r) { return vxtest::imagerow(r); }
  static int attrat(int r, int c) { return vxtest::imageattr(r, c); }
  // Fills row r with '#' in attr.
  static void fillrow(int r, int attr) {
    ttymove(r, 1);
    for (int i = 0; i < 80; ++i) ttyputc(attr, '#');
  }
};

}  // namespace vx
