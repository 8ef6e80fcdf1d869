// The date format language: the formats the program uses, every modifier,
// the odd corners of '%', the limits of the output, and the placeholder
// texts for missing and out-of-range days.
#include <gtest/gtest.h>

#include <string>

#include "dates/dates.h"
#include "dates/fakeclock.h"

namespace {

using datetest::civil;

// Checks the date formatter by running format strings over fixed days and comparing the text.
// Three entry points are covered: datefmt takes a day number, datetimefmt a packed stamp, and
// dtformat a split date with separate hour, minute and second. The two helpers here build the
// inputs for the last two: one packs the day into the high half and seconds / 2 into the low half,
// the other splits a day number. The twelve-hour directive also reports through the global pmflag,
// which has to be read after the call that set it.
vx::Stamp stampof(vx::DayNumber day, int h, int m, int s) {
  return (static_cast<vx::Stamp>(day) << 16) | static_cast<vx::Stamp>((h * 3600 + m * 60 + s) / 2);
}

vx::DateParts partsof(vx::DayNumber day) {
  vx::DateParts p;
  vx::datesplit(day, p);
  return p;
}

struct FormatCase {
  const char* format;
  const char* expect;
};

TEST(DateFormat, TheProgramsFormats) {
  const vx::DayNumber day = civil(1987, 1, 5);  // a Monday
  const FormatCase dates[] = {
      {"%W %dd %N3 %yy", "MONDAY 05 JAN 87"},
      {"%dd %n3 %yy", "05 Jan 87"},
      {"%mm%dd%yy", "010587"},
      {"%mm/%dd/%yy", "01/05/87"},
      {"%n %dd, %cc%yy", "January 05, 1987"},
      {"%NN %cc%yy", "JANUARY   1987"},
      {"%ww", "Monday   "},
  };
  for (const FormatCase& c : dates) EXPECT_STREQ(vx::datefmt(c.format, day), c.expect) << c.format;

  const vx::DateParts p = partsof(day);
  // The time goes in as separate numbers here, so the odd second 9 survives; a stamp counts in
  // steps of two seconds, which is why the stamp cases use 8.
  EXPECT_STREQ(vx::dtformat("%HH:%MM:%SS", p, 14, 7, 9), "14:07:09");

  // Cleared first so that the 1 found afterwards must come from the %hh call.
  vx::pmflag = 0;
  EXPECT_STREQ(vx::datetimefmt("%hh:%MM", stampof(day, 14, 7, 8)), "02:07");
  EXPECT_EQ(vx::pmflag, 1);
  EXPECT_STREQ(vx::datetimefmt("%HH:%MM:%SS", stampof(day, 14, 7, 8)), "14:07:08");

  // A duration: 1 h 5 min 2 s, high half 0.
  EXPECT_STREQ(vx::datetimefmt("%H hours %M minutes %S seconds", 3902 / 2),
               "1 hours 5 minutes 2 seconds");
}

TEST(DateFormat, NumberAndNameModifiers) {
  const vx::DateParts fifth = partsof(civil(1987, 3, 5));       // Thursday
  const vx::DateParts wide = partsof(civil(2005, 9, 28));       // Wednesday
  // A doubled letter pads: numbers to two digits with a zero, names with blanks to nine
  // characters. A digit sets the width instead, and just one digit is read, so "%n12" is width 1
  // followed by a plain 2. Width 0 zero-fills a number but leaves a name whole. A single %c gives
  // nothing for the 1900s, so "%c%yy" is "87" for 1987 but "2005" for 2005.
  struct Case {
    const vx::DateParts* parts;
    const char* format;
    const char* expect;
  } cases[] = {
      {&fifth, "%d", "5"},         {&fifth, "%d1", "5"},         {&fifth, "%dd", "05"},
      {&fifth, "%d0", "05"},       {&fifth, "%d2", " 5"},        {&fifth, "%d3", "  5"},
      {&fifth, "%d5", "    5"},    {&wide, "%d4", "  28"},       {&wide, "%d", "28"},
      {&fifth, "%n", "March"},     {&fifth, "%n0", "March"},     {&fifth, "%N3", "MAR"},
      {&fifth, "%n7", "March  "},  {&fifth, "%nn", "March    "}, {&fifth, "%n12", "M2"},
      {&wide, "%nn", "September"}, {&wide, "%n3", "Sep"},        {&wide, "%WW", "WEDNESDAY"},
      {&wide, "%w2", "We"},        {&fifth, "%w", "Thursday"},   {&fifth, "%c%yy", "87"},
      {&wide, "%c%yy", "2005"},    {&fifth, "%cc%yy", "1987"},   {&wide, "%cc%yy", "2005"},
      {&fifth, "%c1", "19"},       {&wide, "%y", "5"},           {&wide, "%m/%d", "9/28"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(vx::dtformat(c.format, *c.parts, 0, 0, 0), c.expect) << c.format;
}

TEST(DateFormat, TwelveHourClockAndPmFlag) {
  const vx::DayNumber day = civil(1987, 1, 5);
  // Midnight prints as 0, not 12, while noon prints as 12 and already counts as pm. From 13 on, 12
  // is subtracted.
  struct Case {
    int hour;
    const char* expect;
    int pm;
  } cases[] = {{0, "0", 0}, {1, "1", 0}, {11, "11", 0}, {12, "12", 1}, {13, "1", 1}, {23, "11", 1}};
  for (const Case& c : cases) {
    EXPECT_STREQ(vx::datetimefmt("%h", stampof(day, c.hour, 30, 0)), c.expect) << c.hour;
    EXPECT_EQ(vx::pmflag, c.pm) << c.hour;
  }
}

// Hours are not wrapped at 24: 131070 seconds is 36 * 3600 + 24 * 60 + 30.
TEST(DateFormat, LongDurationsKeepCountingHours) {
  // The largest low half: 131070 seconds.
  EXPECT_STREQ(vx::datetimefmt("%H:%MM:%SS", 0xFFFF), "36:24:30");
}

TEST(DateFormat, PercentCorners) {
  const vx::DateParts p = partsof(civil(1987, 1, 5));
  const FormatCase cases[] = {
      {"100%%", "100%"},   // doubled '%' gives one
      {"%x5", "x5"},       // not a directive: the letter alone, the 5 stays text
      {"ab%", "ab"},       // a '%' at the end ends the output
      {"%", ""},
      {"%%dd", "%dd"},
      {"", ""},
  };
  for (const FormatCase& c : cases) EXPECT_STREQ(vx::dtformat(c.format, p, 0, 0, 0), c.expect) << c.format;
  EXPECT_STREQ(vx::dtformat(nullptr, p, 0, 0, 0), "");
}

TEST(DateFormat, OutputIsCutAt127Characters) {
  const vx::DayNumber day = civil(1987, 1, 5);
  const std::string plain(300, 'x');
  EXPECT_EQ(std::string(vx::datefmt(plain.c_str(), day)), std::string(127, 'x'));

  std::string names;
  // Each name is padded to nine characters, so 127 is 14 whole names and one letter of the next;
  // the limit may cut inside a directive's output.
  for (int i = 0; i < 30; ++i) names += "%WW";  // 270 characters of output
  const std::string got = vx::datefmt(names.c_str(), day);
  ASSERT_EQ(got.size(), 127u);
  EXPECT_EQ(got.substr(0, 18), "MONDAY   MONDAY   ");
}

TEST(DateFormat, MissingAndOutOfRangeDays) {
  const vx::DayNumber day = civil(1987, 1, 5);
  // Zero is the missing day, 65380 is the first one past kLastDay, and 65535 is the largest 16-bit
  // value.
  for (vx::DayNumber bad : {vx::DayNumber{0}, vx::DayNumber{65380}, vx::DayNumber{65535}}) {
    EXPECT_STREQ(vx::datefmt("%dd %n3 %yy", bad), "NEVER") << bad;
    // Even an empty format gives the placeholder, so the day decides before the format does.
    EXPECT_STREQ(vx::datefmt("", bad), "NEVER") << bad;
  }
  EXPECT_STREQ(vx::datefmt("%dd%mm%cc%yy", vx::kLastDay), "31122078");
  EXPECT_STREQ(vx::datetimefmt("%HH:%MM", 0), "");

  struct Case {
    const char* (*fn)(vx::DayNumber);
    const char* name;
    const char* normal;
    // Day 0 gets a placeholder of the function's own, whereas a day past the range gives the same
    // NEVER as datefmt.
    const char* none;
  } cases[] = {
      {vx::daystr, "daystr", "05 Jan 87", "**/***/**"},
      {vx::daystrlong, "daystrlong", "Monday 05 Jan 87", "**/***/**"},
      {vx::daystrdm, "daystrdm", "05 Jan", "**/***"},
      {vx::daystrdm0, "daystrdm0", "05Jan", "**/**"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.fn(day), c.normal) << c.name;
    EXPECT_STREQ(c.fn(0), c.none) << c.name;
    EXPECT_STREQ(c.fn(65380), "NEVER") << c.name;
  }
}

}  // namespace
