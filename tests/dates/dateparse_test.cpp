// The date parser and the date-time parser, read against a fake clock whose
// today is Monday 5 January 1987, 09:00:00.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dates/dates.h"
#include "dates/fakeclock.h"

namespace {

using datetest::civil;

struct ParseCase {
  std::string text;
  vx::DayNumber expect;  // 0: not a date
};

class DateParse : public datetest::OnFakeClock {
 protected:
  void check(const ParseCase* begin, const ParseCase* end) {
    for (const ParseCase* c = begin; c != end; ++c)
      EXPECT_EQ(vx::dateparse(c->text.c_str()), c->expect) << "\"" << c->text << "\"";
  }
};

TEST_F(DateParse, NumericForms) {
  const vx::DayNumber today = civil(1987, 1, 5);
  const ParseCase cases[] = {
      {".", today},
      {"", today},  // no digits at all: today's day, month and year
      {"   ", today},
      {"7", civil(1987, 1, 7)},
      {"15", civil(1987, 1, 15)},
      {"32", 0},
      {"215", civil(1987, 2, 15)},
      {"0615", civil(1987, 6, 15)},
      {"1231", civil(1987, 12, 31)},
      {"1301", 0},
      {"0229", 0},  // 1987 is not a leap year
      {"61587", civil(1987, 6, 15)},
      {"061587", civil(1987, 6, 15)},
      {"022988", civil(1988, 2, 29)},
      {"010100", civil(2000, 1, 1)},  // 1987 - 79 .. 1987 + 20 holds 2000, not 1900
      {"010107", civil(2007, 1, 1)},
      {"010108", civil(1908, 1, 1)},
      {"6152005", civil(2005, 6, 15)},
      {"06152005", civil(2005, 6, 15)},
      {"12312078", vx::kLastDay},
      {"01012079", 0},
      {"12311899", 0},
      {"123456789", 0},
      {"00", 0},
      {"1.", 0},
      {"..", 0},
  };
  check(std::begin(cases), std::end(cases));
}

TEST_F(DateParse, DayAndMonthNameForms) {
  const ParseCase cases[] = {
      {"15jun87", civil(1987, 6, 15)},
      {"15 Jun 1987", civil(1987, 6, 15)},
      {"15JUN", civil(1987, 6, 15)},  // no year: today's
      {"5jun", civil(1987, 6, 5)},
      {"1 5 j u n 8 7", civil(1987, 6, 15)},  // blanks are dropped first
      {"15jun2005", civil(2005, 6, 15)},
      {"1dec2078", civil(2078, 12, 1)},
      {"29feb84", civil(1984, 2, 29)},
      {"29feb87", 0},
      {"31jun87", 0},
      {"15jun870", 0},  // three year digits: not this form, nor any other
      {"15jun1", 0},
      {"15xyz87", 0},
      {"jun15", 0},
      {"115jun87", 0},
      {"15ju", 0},
      {"15jun1850", 0},
  };
  check(std::begin(cases), std::end(cases));
}

TEST_F(DateParse, RelativeOffsets) {
  const vx::DayNumber today = civil(1987, 1, 5);  // a Monday
  const ParseCase cases[] = {
      {"+3d", civil(1987, 1, 8)},
      {"+3D", civil(1987, 1, 8)},
      {"+3", civil(1987, 1, 8)},
      {"+7", civil(1987, 1, 12)},
      {"+0d", today},
      {"-1w", civil(1986, 12, 29)},
      {"+1m", civil(1987, 2, 5)},
      {"-2M", civil(1986, 11, 5)},
      {"+2y", civil(1989, 1, 5)},
      {"+9999d", static_cast<vx::DayNumber>(today + 9999)},
      {"+fri", civil(1987, 1, 9)},
      {"+FRI", civil(1987, 1, 9)},
      {"+mon", civil(1987, 1, 12)},  // always moves: a full week from a Monday
      {"-mon", civil(1986, 12, 29)},
      {"-sun", civil(1987, 1, 4)},
      {"1+3m", civil(1987, 4, 1)},
      {"1-2m", civil(1986, 11, 1)},
      {"+3d+1w", civil(1987, 1, 15)},
      {"+3-3", today},
      {"+3+fri", civil(1987, 1, 9)},
      {"15jun87+1d", civil(1987, 6, 16)},
      {"061587-fri", civil(1987, 6, 12)},
      {"29feb84+1y", civil(1985, 3, 1)},
      {"29feb84+4y", civil(1988, 2, 29)},
      {"29feb84+12m", civil(1985, 3, 1)},
      {"31jan87+2m", civil(1987, 3, 31)},
      {"-87y", civil(1900, 1, 5)},
  };
  check(std::begin(cases), std::end(cases));
}

TEST_F(DateParse, InvalidOffsets) {
  const ParseCase cases[] = {
      {"+3x", 0},
      {"+", 0},
      {"-", 0},
      {"+fr", 0},
      {"+frx", 0},
      {"3d", 0},
      {"+12345", 0},  // four digits at most: the fifth starts no offset
      {"31jan+1m", 0},
      {"31mar87+1m", 0},
      {"1jan1900-1d", 0},
      {"31dec2078+1d", 0},
      {"31dec2078+mon", 0},
      {"1jan1900-sun", 0},
      {"15jan1900-1m", 0},
      {"15dec2078+1m", 0},
      {"+200y", 0},
      {"-88y", 0},
      {"-1w.", 0},
  };
  check(std::begin(cases), std::end(cases));
}

TEST_F(DateParse, DroppedBytesAndLength) {
  const vx::DayNumber june = civil(1987, 6, 15);
  EXPECT_EQ(vx::dateparse("0\t6\x01"
                          "15\xff\x80"
                          "87\r\n"),
            june);
  EXPECT_EQ(vx::dateparse((std::string(200, ' ') + "0615").c_str()), civil(1987, 6, 15));
  EXPECT_EQ(vx::dateparse((std::string(200, '\xe9') + "+1d").c_str()), civil(1987, 1, 6));

  std::string offsets;
  for (int i = 0; i < 31; ++i) offsets += "+0";
  EXPECT_EQ(vx::dateparse(("." + offsets).c_str()), civil(1987, 1, 5));  // 63 characters
  EXPECT_EQ(vx::dateparse(("+0" + offsets).c_str()), 0);                 // 64 characters
  EXPECT_EQ(vx::dateparse(nullptr), 0);
}

TEST_F(DateParse, FollowsTodayNotTheClock) {
  vx::setday(civil(1988, 2, 10));
  EXPECT_EQ(vx::dateparse("15"), civil(1988, 2, 15));
  EXPECT_EQ(vx::dateparse("0229"), civil(1988, 2, 29));
  EXPECT_EQ(vx::dateparse("3mar"), civil(1988, 3, 3));
  EXPECT_EQ(vx::dateparse("."), civil(1988, 2, 10));
  EXPECT_EQ(vx::dateparse("+fri"), civil(1988, 2, 12));
}

// A two-digit year is the year ending in those digits within today's year
// - 79 .. + 20, the window kept inside 1900..2078.  Each row is a today and
// what yy becomes, read in both the numeric and the month-name form.
TEST_F(DateParse, TwoDigitYearsFollowToday) {
  struct Case {
    int todayyear;
    int yy;
    int expect;  // the full year
  } cases[] = {
      {2026, 26, 2026}, {2026, 46, 2046}, {2026, 47, 1947}, {2026, 87, 1987},
      {2026, 0, 2000},  {2026, 99, 1999},
      {1987, 87, 1987}, {1987, 7, 2007},  {1987, 8, 1908},  {1987, 0, 2000},
      {1988, 8, 2008},  {1988, 9, 1909},
      // today early in the range: the window starts at 1900
      {1900, 0, 1900},  {1900, 50, 1950}, {1900, 99, 1999},
      {1979, 0, 1900},  {1979, 99, 1999}, {1980, 0, 2000},  {1980, 99, 1999},
      // today late in the range: the window ends at 2078
      {2058, 78, 2078}, {2058, 79, 1979}, {2059, 79, 1979}, {2059, 80, 1980},
      {2078, 78, 2078}, {2078, 79, 1979}, {2078, 0, 2000},  {2078, 99, 1999},
  };
  for (const Case& c : cases) {
    vx::setday(civil(c.todayyear, 3, 10));
    char numeric[8], named[12];
    std::snprintf(numeric, sizeof numeric, "0615%02d", c.yy);
    std::snprintf(named, sizeof named, "15 Jun %02d", c.yy);
    EXPECT_EQ(vx::dateparse(numeric), civil(c.expect, 6, 15)) << "today in " << c.todayyear << ": " << numeric;
    EXPECT_EQ(vx::dateparse(named), civil(c.expect, 6, 15)) << "today in " << c.todayyear << ": " << named;
  }
  // Four-digit years are taken as they stand, whatever today is.
  vx::setday(civil(2026, 3, 10));
  EXPECT_EQ(vx::dateparse("06151926"), civil(1926, 6, 15));
  EXPECT_EQ(vx::dateparse("15jun2046"), civil(2046, 6, 15));
  // The change-of-date screen's own examples name the coming December.
  EXPECT_EQ(vx::dateparse("122226"), civil(2026, 12, 22));
  EXPECT_EQ(vx::dateparse("22 Dec 26"), civil(2026, 12, 22));
  // 29 February of a two-digit year is checked in the year it became.
  vx::setday(civil(1987, 1, 5));
  EXPECT_EQ(vx::dateparse("022900"), civil(2000, 2, 29));
  vx::setday(civil(1900, 1, 1));
  EXPECT_EQ(vx::dateparse("022900"), 0);  // 1900 is not a leap year
}

TEST_F(DateParse, DateTimeParse) {
  const vx::DayNumber june = civil(1987, 6, 15);
  const vx::DayNumber today = civil(1987, 1, 5);
  auto stamp = [](vx::DayNumber d, long seconds) {
    return (static_cast<vx::Stamp>(d) << 16) | static_cast<vx::Stamp>(seconds / 2);
  };
  struct Case {
    std::string text;
    vx::Stamp expect;
  } cases[] = {
      {"061587:1430", stamp(june, 14 * 3600 + 30 * 60)},
      {"061587:143059", stamp(june, 14 * 3600 + 30 * 60 + 59)},
      {"15 jun 87:0000", stamp(june, 0)},
      {"061587:235959", stamp(june, 86399)},
      {"061587", stamp(june, 9 * 3600)},  // no ':': the clock's time of day
      {".", stamp(today, 9 * 3600)},
      {":1430", stamp(today, 14 * 3600 + 30 * 60)},
      {"061587:2400", 0},
      {"061587:1260", 0},
      {"061587:123060", 0},
      {"061587:123", 0},
      {"061587:12345", 0},
      {"061587:1234567", 0},
      {"061587:", 0},
      {"061587:1430x", 0},
      {"061587:14:30", 0},
      {"xyz:1430", 0},
      {"32:1430", 0},
      {std::string(127, ' ') + ":1430", stamp(today, 14 * 3600 + 30 * 60)},
      {std::string(128, ' ') + ":1430", 0},  // the date part is at most 127 characters
  };
  for (const Case& c : cases) EXPECT_EQ(vx::datetimeparse(c.text.c_str()), c.expect) << "\"" << c.text << "\"";
  EXPECT_EQ(vx::datetimeparse(nullptr), 0u);

  platform.advance(3 * 3600 + 1);  // 12:00:01: odd seconds round down to the 2-second tick
  EXPECT_EQ(vx::datetimeparse("061587"), stamp(june, 12 * 3600));
}

}  // namespace
