// Test fixture for the input toolkit (line editor, prompts, menus, labels,
// date prompt): a scripted platform with the console open on Monday
// 5 January 1987 at 14:07, error bells on, and helpers that queue keys and
// read the screen image back.  Rows and columns are 1-based, as in the
// console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/testclock.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace vxtest {

// row, trimmed, text and attrat (public) come from ImageReaders.
class ToolkitTest : public ::testing::Test, public ImageReaders {
 protected:
  vx::ScriptedPlatform p;

  void SetUp() override {
    vxtest::resetmodules();
    startonmonday(p, 14, 7);
    vx::settoday(".");
    vx::ttysetoptions(true, false, false, true);
    vx::ttyopen(vx::colour(vx::COL_CYAN));
  }

  // Queues the keys of a script in order.
  void keys(std::initializer_list<Key> script) { queuekeys(p, script); }

  // Runs fn; true when it returned, false when the script ran out of keys
  // while it was waiting for one.
  template <class Fn>
  bool run(Fn fn) {
    return runscript(fn);
  }

  // Error bells sounded so far.
  int bells() const { return errorbells(p); }
};

}  // namespace vxtest
