// The phone log as a stack: the entry a new call makes, the oldest of 15
// falling off, and the status changes of the phone log page.
#include <gtest/gtest.h>

#include <cstring>

#include "common/modulereset.h"
#include "common/testclock.h"
#include "company/calls.h"
#include "company/record.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace {

TEST(CallStack, NewCallIsStampedWithTodayAndTheClock) {
  vxtest::resetmodules();
  vx::ScriptedPlatform p;
  vxtest::startonmonday(p, 14, 7);
  p.advance(31);  // 14:07:31
  vx::setday(vx::datemake(87, 3, 2));  // the operator's date, not the clock's
  vx::CompanyRecord r;
  vx::companyclear(r);
  std::memset(&r.calls[0], 0x5a, sizeof r.calls[0]);
  vx::callpush(r, 'o');
  const vx::CallEntry& c = r.calls[0];
  EXPECT_EQ(+c.when, static_cast<uint32_t>(vx::datemake(87, 3, 2)) << 16 | (14 * 3600 + 7 * 60 + 31) / 2);
  EXPECT_EQ(c.status, 'o');
  EXPECT_EQ(+c.elapsed, 0);
  for (char ch : c.message) EXPECT_EQ(ch, 0);
  EXPECT_EQ(r.calls[1].status, 0x5a);  // the old entry moved down whole
}

TEST(CallStack, SixteenthCallPushesOutTheOldest) {
  vxtest::resetmodules();
  vx::ScriptedPlatform p;
  vxtest::startonmonday(p, 9);
  vx::settoday(".");
  vx::CompanyRecord r;
  vx::companyclear(r);
  for (int i = 0; i < vx::kCallDepth; ++i) {
    r.calls[i].when = static_cast<uint32_t>(100 - i);  // entry 0 the newest
    r.calls[i].status = 'b';
  }
  vx::CompanyRecord before = r;
  vx::callpush(r, 'n');
  EXPECT_EQ(r.calls[0].status, 'n');
  for (int i = 1; i < vx::kCallDepth; ++i) EXPECT_EQ(+r.calls[i].when, +before.calls[i - 1].when) << i;
  EXPECT_EQ(+r.calls[14].when, 87u);  // the old entry 14 (86) is gone
  // Nothing outside the phone log moved.
  EXPECT_EQ(std::memcmp(&r, &before, offsetof(vx::CompanyRecord, calls)), 0);
  EXPECT_EQ(std::memcmp(&r.letters, &before.letters,
                        sizeof r - offsetof(vx::CompanyRecord, letters)), 0);
}

TEST(CallStack, BusyAndNoAnswerClearTheDuration) {
  const struct {
    char status;
    int16_t elapsed;
  } cases[] = {{'b', 0}, {'n', 0}, {'i', 65}, {'o', 65}};
  for (const auto& c : cases) {
    vx::CallEntry e{};
    e.status = 'o';
    e.elapsed = 65;
    vx::callsetstatus(e, c.status);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(+e.elapsed, +c.elapsed) << c.status;
  }
}

}  // namespace
