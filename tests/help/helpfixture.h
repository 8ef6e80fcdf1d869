// Test fixture for the help: a scripted platform with the console open, a
// fresh temporary working directory, the topic table filled, and a way to
// look at the screen each time the program waits for a key.
//
// Help files made by a test place their texts at the table's own offsets
// (the real file's), so the table the program was built with serves them
// too; the bytes between the texts are filler.  Rows and columns are
// 1-based, as in the console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "help/help.h"
#include "platform/scripted.h"

namespace vxtest {

constexpr uint8_t kF1 = 59;

// The screen image and the cursor at one moment.
struct Shot {
  std::array<uint16_t, 25 * 80> cells{};
  int row = 0, col = 0;    // the console's cursor, 1-based
  int prow = -1, pcol = -1;  // the display's cursor, 0-based (set in onwait)

  uint16_t cell(int r, int c) const { return cells[(r - 1) * 80 + (c - 1)]; }
  int attr(int r, int c) const { return cell(r, c) >> 8; }
  std::string text(int r) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(cell(r, c) & 0xFF);
    return s;
  }
  // n characters of row r from column c.
  std::string text(int r, int c, int n) const { return text(r).substr(c - 1, n); }
  // Inside of the help window on row r (columns 24-77), trailing blanks cut.
  std::string line(int r) const {
    std::string s = text(r, 24, 54);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

inline Shot snapshot() {
  Shot s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) s.cells[(r - 1) * 80 + (c - 1)] = vx::ttycell(r, c);
  s.row = vx::ttyrow();
  s.col = vx::ttycol();
  return s;
}

// One reply to a wait: character keys, or one extended key.
struct Reply {
  std::string text;
  uint8_t scan = 0;
  Reply(const char* t) : text(t) {}
  Reply(uint8_t s) : scan(s) {}
};

// Each time the program wants a key and none is queued, the screen is
// recorded in shots and the next group of replies is queued.  When no group
// is left the run ends (ScriptEnd).
inline std::vector<Shot> shots;
inline std::deque<std::vector<Reply>> replies;

inline void onwait(vx::ScriptedPlatform& p) {
  shots.push_back(snapshot());
  shots.back().prow = p.cursorrow();
  shots.back().pcol = p.cursorcol();
  if (replies.empty()) return;
  for (const Reply& r : replies.front()) {
    if (r.scan != 0)
      p.ext(r.scan);
    else
      p.type(r.text);
  }
  replies.pop_front();
}

class HelpTest : public ::testing::Test {
 protected:
  vx::ScriptedPlatform p;
  std::filesystem::path olddir, tmpdir;

  void SetUp() override {
    shots.clear();
    replies.clear();
    olddir = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxhelpXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    tmpdir = tmpl;
    std::filesystem::current_path(tmpdir);

    p.setclock(1987, 1, 5, 14 * 3600 + 7 * 60);
    p.setonempty(onwait);
    vx::setplatform(&p);
    vx::settoday(".");
    vx::ttysetoptions(true, false, false, true);
    vx::helpinit();
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  void TearDown() override {
    vx::helpclose();
    std::filesystem::current_path(olddir);
    std::error_code ec;
    std::filesystem::remove_all(tmpdir, ec);
  }

  // Writes a help file named name in the working directory with each given
  // text at its topic's offset.  A text must fit before the next topic's
  // offset; the last topic's text may run to the end of the file.
  void writehelp(const std::map<std::string, std::string>& texts,
                 const char* name = "veldrx10.hlp") {
    std::string file(9, '#');
    for (const auto& [topic, text] : texts) {
      int i = 0;
      while (i < vx::kHelpTopics && topic != vx::kHelpTopicNames[i]) ++i;
      ASSERT_LT(i, vx::kHelpTopics) << topic;
      const size_t at = vx::kHelpFileOffsets[i];
      if (i + 1 < vx::kHelpTopics) {
        ASSERT_LE(at + text.size(), vx::kHelpFileOffsets[i + 1]) << topic;
      }
      if (file.size() < at + text.size()) file.resize(at + text.size(), '#');
      file.replace(at, text.size(), text);
    }
    std::ofstream(name, std::ios::binary) << file;
  }

  // Fills rows 1-24 with a pattern of characters and attributes, so that
  // anything left behind or lost shows up; the cursor ends at (5,10).
  static void pattern() {
    for (int r = 1; r <= 24; ++r) {
      vx::ttymove(r, 1);
      for (int c = 1; c <= 80; ++c) vx::ttyputc((r * 7 + c) % 15 + 1, 'A' + (r + c) % 26);
    }
    vx::ttymove(5, 10);
  }

  // Error bells sounded so far.
  int bells() const {
    int n = 0;
    for (const auto& t : p.tones())
      if (t.divisor == 18000) ++n;
    return n;
  }

  // Shows the help for key: helptopic = key, then helpview; the waits of the
  // viewer are answered by the queued replies.  Returns helpview's result,
  // or -1 when the script ran out of keys.
  int view(const char* key) {
    vx::helptopic = key;
    try {
      return vx::helpview();
    } catch (const vx::ScriptEnd&) {
      return -1;
    }
  }
};

// "n lines": "line 1\n" ... "line n\n".
inline std::string numbered(int n, const char* end = "\r\n") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + end;
  return s;
}

}  // namespace vxtest
