// Day numbers against the standard library's civil calendar, on every day
// the library handles, and the bounds of datemake.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "dates/dates.h"
#include "dates/fakeclock.h"

namespace {

using namespace std::chrono;

// Compares the day numbering with the std::chrono calendar, where day 1 is 1 January 1900. For
// each day up to kLastDay it builds the number from year, month and day, splits it again, then
// formats it and parses the text back, so making, splitting, formatting and parsing must all
// agree. The other tests cover what the walk cannot reach: dates that do not exist, the names, and
// day 0. Years are passed and stored as offsets from 1900.
TEST(DayNumbers, EveryDayAgreesWithTheCivilCalendar) {
  const sys_days base{year{1900} / January / 1};
  for (int n = 1; n <= vx::kLastDay; ++n) {
    const sys_days when = base + days{n - 1};
    const year_month_day ymd{when};
    const int y = static_cast<int>(ymd.year()) - 1900;
    const unsigned m = static_cast<unsigned>(ymd.month());
    const unsigned d = static_cast<unsigned>(ymd.day());

    ASSERT_EQ(vx::datemake(y, static_cast<int>(m), static_cast<int>(d)), n) << "day " << n;
    ASSERT_EQ(vx::isleap(y), ymd.year().is_leap() ? 1 : 0) << "day " << n;

    vx::DateParts p;
    vx::datesplit(static_cast<vx::DayNumber>(n), p);
    ASSERT_EQ(p.daynum, n);
    ASSERT_EQ(p.year, y) << "day " << n;
    ASSERT_EQ(p.month, static_cast<int>(m)) << "day " << n;
    ASSERT_EQ(p.day, static_cast<int>(d)) << "day " << n;
    // The ISO encoding runs from 1 for Monday to 7 for Sunday, while the split date counts from 0
    // for Monday.
    ASSERT_EQ(p.weekday, static_cast<int>(weekday{when}.iso_encoding()) - 1) << "day " << n;
    // Weeks are counted from day 1, itself a Monday, and do not restart each year: day 8 is week
    // 1, weekday 0.
    ASSERT_EQ(p.week * 7 + p.weekday, n - 1) << "day " << n;
    ASSERT_EQ(p.dayofyear, (when - sys_days{ymd.year() / January / 1}).count() + 1) << "day " << n;
    const unsigned last = static_cast<unsigned>((ymd.year() / ymd.month() / std::chrono::last).day());
    ASSERT_EQ(p.monthdays[m - 1], last) << "day " << n;

    char expect[16];
    std::snprintf(expect, sizeof expect, "%02u%02u%04d", m, d, y + 1900);
    const char* text = vx::datefmt("%mm%dd%cc%yy", static_cast<vx::DayNumber>(n));
    ASSERT_STREQ(text, expect) << "day " << n;
    // The text has a four-digit year, so the result does not depend on what today is.
    ASSERT_EQ(vx::dateparse(expect), n) << "day " << n;
  }
}

TEST(DayNumbers, DatemakeRejectsWhatIsNotADate) {
  struct Case {
    // Year 0 is 1900, not a leap year, so its 29 February gives 0, while year 100 is 2000 and has
    // one. Year 178 is the last accepted.
    int y, m, d;
    int expect;  // -1: any valid day number (checked against the calendar)
  } cases[] = {
      {0, 1, 1, 1},        {1, 1, 1, 366},     {178, 12, 31, 65379}, {0, 2, 29, 0},
      {100, 2, 29, -1},    {4, 2, 29, -1},     {87, 2, 29, 0},       {88, 2, 30, 0},
      {87, 4, 31, 0},      {87, 0, 1, 0},      {87, 13, 1, 0},       {87, 1, 0, 0},
      {87, 1, 32, 0},      {-1, 12, 31, 0},    {179, 1, 1, 0},       {87, -1, 5, 0},
  };
  for (const Case& c : cases) {
    const int got = vx::datemake(c.y, c.m, c.d);
    if (c.expect < 0)
      EXPECT_EQ(got, datetest::civil(1900 + c.y, c.m, c.d)) << c.y << "/" << c.m << "/" << c.d;
    else
      EXPECT_EQ(got, c.expect) << c.y << "/" << c.m << "/" << c.d;
  }
}

TEST(DayNumbers, SplitNamesAndMonthTable) {
  vx::DateParts p;
  vx::datesplit(1, p);
  EXPECT_EQ(p.weekday, 0);
  EXPECT_EQ(p.week, 0);
  EXPECT_EQ(p.dayofyear, 1);
  EXPECT_STREQ(p.dayname, "Monday");
  EXPECT_STREQ(p.monthname, "January");
  EXPECT_EQ(p.monthdays[1], 28);  // 1900 is not a leap year

  vx::datesplit(datetest::civil(2000, 9, 17), p);
  EXPECT_STREQ(p.dayname, "Sunday");
  EXPECT_STREQ(p.monthname, "September");
  EXPECT_EQ(p.monthdays[1], 29);
  // In a leap year the months before September add up to 244 days, and 244 + 17 is 261.
  EXPECT_EQ(p.dayofyear, 261);

  // Day 0 is "no date": nothing in it, and names that are safe to print.
  vx::datesplit(0, p);
  EXPECT_EQ(p.year, 0);
  EXPECT_EQ(p.month, 0);
  EXPECT_EQ(p.day, 0);
  EXPECT_STREQ(p.monthname, "");
  EXPECT_STREQ(p.dayname, "");
}

}  // namespace
