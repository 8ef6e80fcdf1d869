// Day numbers: building one from year, month and day, and splitting one
// back into its parts.  Day 1 is Monday 1 January 1900; years are offsets
// from 1900.  Every fourth year from 1904 on is a leap year; 1900 is not
// (and 2000 is), which is right for the whole range up to 2078.
#include "dates/dates.h"

namespace vx {

namespace {

constexpr uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

const char* const kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

int monthlength(int year, int month) {
  return (month == 2 && isleap(year)) ? 29 : kMonthDays[month - 1];
}

// Days in the 64 years 1901..1964, in the 4-year cycle of three common
// years and a leap year, and in the cycle's first three years.
constexpr long kDays64Years = 23376;
constexpr long kDaysCycle = 1461;
constexpr long kDaysThreeYears = 1095;

}  // namespace

int isleap(int year) { return (year > 0 && year % 4 == 0) ? 1 : 0; }

DayNumber datemake(int year, int month, int day) {
  if (year < 0 || year > kLastYear || month < 1 || month > 12) return 0;
  if (day < 1 || day > monthlength(year, month)) return 0;
  long n = day;
  for (int m = 1; m < month; ++m) n += monthlength(year, m);
  n += 365L * year;
  if (year > 0) n += (year - 1) / 4;
  return static_cast<DayNumber>(n);
}

void datesplit(DayNumber n, DateParts& parts) {
  parts = DateParts{};
  parts.daynum = n;
  if (n == 0) return;

  parts.week = (n - 1) / 7;
  parts.weekday = (n - 1) % 7;

  int year = 0;
  long rest = n;
  if (rest > 365) {
    rest -= 365;
    year = 1;
    if (rest > kDays64Years) {
      year += 64;
      rest -= kDays64Years;
    }
    year += 4 * static_cast<int>((rest - 1) / kDaysCycle);
    rest = (rest - 1) % kDaysCycle + 1;
    if (rest > kDaysThreeYears) {
      year += 3;
      rest -= kDaysThreeYears;
    } else {
      while (rest > 365) {
        rest -= 365;
        ++year;
      }
    }
  }
  parts.year = year;
  parts.dayofyear = static_cast<int>(rest);
  for (int m = 1; m <= 12; ++m) parts.monthdays[m - 1] = static_cast<uint8_t>(monthlength(year, m));

  int month = 1;
  while (month < 12 && rest > parts.monthdays[month - 1]) rest -= parts.monthdays[month++ - 1];
  parts.month = month;
  parts.day = static_cast<int>(rest);
  parts.monthname = kMonthNames[month - 1];
  parts.dayname = kDayNames[parts.weekday];
}

}  // namespace vx
