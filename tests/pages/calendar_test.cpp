// The calendars' month arithmetic and phone-log lookup on their own: the
// first day of a month through the date parser, the weekday and length of
// months, the folding of a sixth week, and callon on records that already
// hold calls.
#include <gtest/gtest.h>

#include "common/testclock.h"
#include "company/record.h"
#include "dates/dates.h"
#include "pages/calendar.h"
#include "platform/scripted.h"

namespace vx {
namespace {

class CalendarMonths : public ::testing::Test {
 protected:
  ScriptedPlatform p;
  void SetUp() override {
    vxtest::startonmonday(p, 9);  // Monday 5 January 1987
    settoday(".");
    calreset();
    companyclear(curcompany);
  }
};

TEST_F(CalendarMonths, MonthstartCountsMonthsFromTodaysMonth) {
  struct Case {
    int n;
    int year, month;
  };
  const Case cases[] = {{0, 87, 1}, {1, 87, 2}, {-1, 86, 12}, {7, 87, 8},
                        {-13, 85, 12}, {60, 92, 1}, {-60, 82, 1}, {-63, 81, 10}};
  for (const Case& c : cases) EXPECT_EQ(monthstart(c.n), datemake(c.year, c.month, 1)) << c.n;
  // Months the library does not know give 0, and an empty month.
  EXPECT_EQ(monthstart(-1100), 0);
  EXPECT_EQ(calmonth(-1100).days, 0);
}

TEST_F(CalendarMonths, CalmonthGivesTheSundayBasedWeekdayAndTheLength) {
  struct Case {
    int n;
    int weekday, days;
  };
  const Case cases[] = {
      {0, 4, 31},   // January 1987 starts on a Thursday
      {1, 0, 28},   // February 1987 on a Sunday
      {7, 6, 31},   // August 1987 on a Saturday
      {61, 6, 29},  // February 1992: a leap year, on a Saturday
  };
  for (const Case& c : cases) {
    const CalMonth m = calmonth(c.n);
    EXPECT_EQ(m.weekday, c.weekday) << c.n;
    EXPECT_EQ(m.days, c.days) << c.n;
  }
}

TEST_F(CalendarMonths, ASixthWeekIsFoldedIntoTheFirstRow) {
  const CalMonth august = calmonth(7);
  int week, weekday;
  calplace(august, 1, week, weekday);
  EXPECT_EQ(week, 0);
  EXPECT_EQ(weekday, 6);
  calplace(august, 29, week, weekday);
  EXPECT_EQ(week, 4);
  EXPECT_EQ(weekday, 6);
  calplace(august, 30, week, weekday);
  EXPECT_EQ(week, 0);
  EXPECT_EQ(weekday, 0);
  calplace(august, 31, week, weekday);
  EXPECT_EQ(week, 0);
  EXPECT_EQ(weekday, 1);
}

TEST_F(CalendarMonths, CallonReadsThePhoneLogAsTheTelephoneCodeLeavesIt) {
  const DayNumber d = datemake(87, 1, 12);
  curcompany.calls[0] = {static_cast<Stamp>(d + 1) << 16 | 100, 30, 'o', "next day"};
  curcompany.calls[1] = {static_cast<Stamp>(d) << 16 | 43199, 0, 'n', "late"};  // 23:59:58
  curcompany.calls[2] = {static_cast<Stamp>(d) << 16, 0, 'b', "earlier the same day"};
  curcompany.calls[3] = {static_cast<Stamp>(d + 2) << 16, 0, 0, "status never set"};
  curcompany.calls[5] = {static_cast<Stamp>(d + 3) << 16, 0, 'i', "after a gap"};
  EXPECT_EQ(callon(d), 'n');      // the first entry of the day
  EXPECT_EQ(callon(d + 1), 'o');
  EXPECT_EQ(callon(d + 2), 'o');  // a zero status still shows the call
  EXPECT_EQ(callon(d + 3), 0);    // not past the empty entry
  EXPECT_EQ(callon(d - 1), 0);
}

}  // namespace
}  // namespace vx
