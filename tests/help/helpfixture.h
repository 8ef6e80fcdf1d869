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

#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "help/help.h"
#include "platform/scripted.h"

namespace vxtest {

// The screen image and the cursor at one moment.
struct Shot {
  ImageCells cells{};
  int row = 0, col = 0;    // the console's cursor, 1-based
  int prow = -1, pcol = -1;  // the display's cursor, 0-based (set in onwait)

  uint16_t cell(int r, int c) const { return cells[(r - 1) * 80 + (c - 1)]; }
  int attr(int r, int c) const { return cell(r, c) >> 8; }
  std::string text(int r) const { return cellsrow(cells, r); }
  // n characters of row r from column c.
  std::string text(int r, int c, int n) const { return text(r).substr(c - 1, n); }
  // Inside of the help window on row r (columns 24-77), trailing blanks cut.
  std::string line(int r) const { return trimright(text(r, 24, 54)); }
};

inline Shot snapshot() {
  Shot s;
  s.cells = imagecells();
  s.row = vx::ttyrow();
  s.col = vx::ttycol();
  return s;
}

// Each time the program wants a key and none is queued, the screen is
// recorded in shots and the next group of replies (keys) is queued.  When no group
// is left the run ends (ScriptEnd).
inline std::vector<Shot> shots;
inline std::deque<std::vector<Key>> replies;

inline void onwait(vx::ScriptedPlatform& p) {
  shots.push_back(snapshot());
  shots.back().prow = p.cursorrow();
  shots.back().pcol = p.cursorcol();
  if (replies.empty()) return;
  queuekeys(p, replies.front());
  replies.pop_front();
}

class HelpTest : public ::testing::Test {
 protected:
  vx::ScriptedPlatform p;
  TempWorkDir tmpdir;

  void SetUp() override {
    vxtest::resetmodules();
    shots.clear();
    replies.clear();
    ASSERT_NO_FATAL_FAILURE(tmpdir.enter("vxhelp"));

    p.setonempty(onwait);
    startonmonday(p, 14, 7);
    vx::settoday(".");
    vx::ttysetoptions(true, false, false, true);
    vx::helpinit();
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  void TearDown() override {
    vx::helpclose();
    tmpdir.leave();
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
  int bells() const { return errorbells(p); }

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
