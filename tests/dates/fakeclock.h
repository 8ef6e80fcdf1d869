// Test helpers for the date tests: a fixture that installs the scripted
// platform with its clock at Monday 5 January 1987, 09:00:00, and makes
// that day today; and the day number of a civil date computed with the
// standard library's calendar, independent of the library under test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "common/testclock.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace datetest {

// Day number of the civil date (1 = 1 January 1900), by std::chrono.
inline vx::DayNumber civil(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days base{std::chrono::year{1900} / January / 1};
  const sys_days when{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return static_cast<vx::DayNumber>((when - base).count() + 1);
}

class OnFakeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::startonmonday(platform, 9);
    ASSERT_EQ(vx::settoday(nullptr), 1);
  }
  void TearDown() override { vx::setplatform(nullptr); }

  vx::ScriptedPlatform platform;
};

}  // namespace datetest
