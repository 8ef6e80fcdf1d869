// Test fixture for the console: a scripted platform, a fresh temporary
// working directory (screen.sav lands there), and readers for the image.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  std::filesystem::path olddir;
  std::filesystem::path tmpdir;

  void SetUp() override {
    setplatform(&sp);
    olddir = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxconsoleXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    tmpdir = tmpl;
    std::filesystem::current_path(tmpdir);
  }

  void TearDown() override {
    std::filesystem::current_path(olddir);
    std::error_code ec;
    std::filesystem::remove_all(tmpdir, ec);
  }

  // Opens the console in COL_CYAN, sends the first full refresh and forgets
  // what it sent, so a test sees only the puts of its own changes.
  void open() {
    ttyopen(colour(COL_CYAN));
    ttyrefresh();
    sp.clearputs();
  }

  // Characters of image row r (1-based), 80 bytes.
  static std::string imagerow(int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s.push_back(static_cast<char>(ttycell(r, c) & 0xFF));
    return s;
  }
  static int attrat(int r, int c) { return ttycell(r, c) >> 8; }
  // Fills row r with '#' in attr.
  static void fillrow(int r, int attr) {
    ttymove(r, 1);
    for (int i = 0; i < 80; ++i) ttyputc(attr, '#');
  }
};

}  // namespace vx
