// The stamp packing: stampmake, stampday and stampseconds round-trip every
// day and every even second, keep time order as plain numbers, and give the
// byte layout the files hold (day high, seconds / 2 low).
#include <gtest/gtest.h>

#include "dates/dates.h"

namespace {

TEST(Stamps, EveryDayAndEvenSecondRoundTrips) {
  for (long n = 0; n <= vx::kLastDay; ++n) {
    const auto day = static_cast<vx::DayNumber>(n);
    const vx::Stamp s = vx::stampmake(day, 86398);
    ASSERT_EQ(vx::stampday(s), day);
    ASSERT_EQ(vx::stampseconds(s), 86398);
  }
  for (long sec = 0; sec < 131072; sec += 2) {
    const vx::Stamp s = vx::stampmake(vx::kLastDay, sec);
    ASSERT_EQ(vx::stampday(s), vx::kLastDay) << sec;
    ASSERT_EQ(vx::stampseconds(s), sec);
  }
}

TEST(Stamps, LayoutAndOrder) {
  const vx::DayNumber d = vx::datemake(87, 1, 5);
  EXPECT_EQ(vx::stampmake(d, 14 * 3600 + 7 * 60 + 1), (vx::Stamp{d} << 16) | 25410u);
  EXPECT_EQ(vx::stampmake(0, 0), 0u);  // no stamp
  EXPECT_EQ(vx::stampmake(0, 3725), 1862u);  // a duration: the odd second is dropped
  EXPECT_LT(vx::stampmake(d, 86398), vx::stampmake(d + 1, 0));
  EXPECT_LT(vx::stampmake(d, 10), vx::stampmake(d, 12));
  static_assert(vx::stampday(vx::stampmake(65379, 2)) == 65379);
}

}  // namespace
