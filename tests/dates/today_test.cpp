// Today and the clock: settoday from the clock and from a text, setday,
// and that today stays put while the clock moves on.
#include <gtest/gtest.h>

#include "dates/dates.h"
#include "dates/fakeclock.h"

namespace {

using datetest::civil;

// Checks that today is a stored day, separate from the running clock. The fixture sets the clock
// to 5 January 1987 and makes that day today; the tests then move one of the two and look at the
// other. Only settoday carries the clock's date over.
class Today : public datetest::OnFakeClock {};

TEST_F(Today, ClockSetsTodayAtStart) {
  platform.setclock(2000, 2, 29, 23 * 3600 + 59 * 60 + 59);
  ASSERT_EQ(vx::settoday("."), 1);
  EXPECT_EQ(vx::today(), civil(2000, 2, 29));
  const vx::DateParts& p = vx::todayparts();
  EXPECT_EQ(p.daynum, civil(2000, 2, 29));
  EXPECT_EQ(p.year, 100);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_STREQ(p.dayname, "Tuesday");
}

TEST_F(Today, TextIsReadRelativeToTheClock) {
  // Today is first moved far from the clock, so "+1d" giving 6 January 1987 shows that settoday
  // starts from the clock's date.
  vx::setday(civil(1990, 7, 1));
  EXPECT_EQ(vx::settoday("+1d"), 1);
  EXPECT_EQ(vx::today(), civil(1987, 1, 6));
  EXPECT_EQ(vx::settoday("061587"), 1);
  EXPECT_EQ(vx::today(), civil(1987, 6, 15));
}

// A text that cannot be read returns 0, yet today still changes: the 1990 date is replaced by the
// clock's.
TEST_F(Today, BadTextLeavesTheClocksDate) {
  vx::setday(civil(1990, 7, 1));
  EXPECT_EQ(vx::settoday("xyz"), 0);
  EXPECT_EQ(vx::today(), civil(1987, 1, 5));
  EXPECT_EQ(vx::settoday("31jun87"), 0);
  EXPECT_EQ(vx::today(), civil(1987, 1, 5));
}

TEST_F(Today, SetdayChangesTodayButNotTheClock) {
  vx::setday(civil(1999, 12, 31));
  EXPECT_EQ(vx::today(), civil(1999, 12, 31));
  EXPECT_EQ(vx::todayparts().monthdays[1], 28);
  EXPECT_STREQ(vx::datefmt("%W %dd %N3 %yy", vx::today()), "FRIDAY 31 DEC 99");
  EXPECT_EQ(vx::datetimenow() >> 16, civil(1987, 1, 5));
}

TEST_F(Today, MidnightMovesTheClockNotToday) {
  platform.setclock(1987, 1, 5, 86398);
  ASSERT_EQ(vx::settoday(nullptr), 1);
  EXPECT_EQ(vx::datetimenow(), (static_cast<vx::Stamp>(civil(1987, 1, 5)) << 16) | 43199u);
  // 86398 + 5 seconds is 3 past midnight, and 3 / 2 rounds down to 1 in the low half.
  platform.advance(5);
  EXPECT_EQ(vx::datetimenow(), (static_cast<vx::Stamp>(civil(1987, 1, 6)) << 16) | 1u);
  EXPECT_EQ(vx::today(), civil(1987, 1, 5));
}

TEST_F(Today, ClockOutsideTheRangeGivesNoDate) {
  for (int year : {1899, 2079}) {
    platform.setclock(year, 6, 1, 3600);
    EXPECT_EQ(vx::datetimenow(), 1800u) << year;  // day half 0, the time stays
    EXPECT_EQ(vx::settoday("."), 0) << year;
    EXPECT_EQ(vx::today(), 0) << year;
  }
  platform.setclock(2078, 12, 31, 0);
  EXPECT_EQ(vx::datetimenow() >> 16, vx::kLastDay);
}

}  // namespace
