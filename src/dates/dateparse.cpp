// The date parser: typed texts to day numbers and stamps.
//
// The text is first cleaned (blanks, control characters and bytes from 128
// up dropped) into a small buffer; everything after that reads the clean
// text by index and stops at its terminating zero, so no input can make it
// read past the end.  A date is either a day with a month abbreviation or a
// run of digits whose count says which parts it gives; missing parts come
// from today.  Relative offsets then move it, one after the other.
#include <cstring>

#include "dates/dates.h"

namespace vx {

namespace {

constexpr int kMaxClean = 63;
constexpr int kMaxDatePart = 127;

const char kMonthAbbrevs[] = "janfebmaraprmayjunjulaugsepoctnovdec";
const char kDayAbbrevs[] = "montuewedthufrisatsun";

bool isdigit(char c) { return c >= '0' && c <= '9'; }
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of the k digits at s.  REQUIRES: they are digits.
int digitsvalue(const char* s, int k) {
  int v = 0;
  for (int i = 0; i < k; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

int countdigits(const char* s) {
  int k = 0;
  while (isdigit(s[k])) ++k;
  return k;
}

// The 1-based entry of the three-letter abbreviation at s in table (count
// entries of three letters), case ignored; 0 when none.  Stops at the zero
// that ends s, so a short s never matches.
int abbrevindex(const char* s, const char* table, int count) {
  for (int e = 0; e < count; ++e) {
    int i = 0;
    while (i < 3 && s[i] != 0 && fold(s[i]) == table[3 * e + i]) ++i;
    if (i == 3) return e + 1;
  }
  return 0;
}

// The year offset a two-digit year yy (0..99) names: the one year ending in
// those digits within the hundred years from 79 years before today's year to
// 20 years after.  Where that window reaches outside 1900..2078 it is moved
// inside, so every yy names a year the day numbers hold.  Before today is
// set (year offset 0) this gives 19yy.
int centuryyear(int yy) {
  int low = todayparts().year - 79;
  if (low < 0) low = 0;
  if (low + 99 > kLastYear) low = kLastYear - 99;
  int year = (low / 100) * 100 + yy;
  if (year < low) year += 100;
  return year;
}

// The day n months after (or, negative, before) day date, or 0 when it
// leaves 1900..2078 or names a day the target month lacks.  29 February
// moved to a common year becomes 1 March.
DayNumber addmonths(DayNumber date, long n) {
  DateParts parts;
  datesplit(date, parts);
  const long total = parts.year * 12L + (parts.month - 1) + n;
  if (total < 0 || total / 12 > kLastYear) return 0;
  const int year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  if (month == 2 && parts.day == 29 && !isleap(year)) return datemake(year, 3, 1);
  return datemake(year, month, parts.day);
}

DayNumber adddays(DayNumber date, long n) {
  const long t = date + n;
  return (t < 1 || t > kLastDay) ? 0 : static_cast<DayNumber>(t);
}

// Applies the offset starting at s[pos] to date and moves pos past it.
// Returns the new day, or 0 when s[pos] starts no valid offset or the
// offset leaves the range.
DayNumber reloffset(const char* s, int& pos, DayNumber date) {
  const char sign = s[pos];
  if (sign != '+' && sign != '-') return 0;
  ++pos;
  const long dir = sign == '+' ? 1 : -1;
  int k = countdigits(s + pos);
  if (k > 0) {
    if (k > 4) k = 4;
    const long n = digitsvalue(s + pos, k);
    pos += k;
    switch (fold(s[pos])) {
      case 'w': ++pos; return adddays(date, dir * 7 * n);
      case 'm': ++pos; return addmonths(date, dir * n);
      case 'y': ++pos; return addmonths(date, dir * 12 * n);
      case 'd': ++pos; return adddays(date, dir * n);
      default: return adddays(date, dir * n);
    }
  }
  const int target = abbrevindex(s + pos, kDayAbbrevs, 7) - 1;
  if (target < 0) return 0;
  pos += 3;
  const int current = (date - 1) % 7;
  int step = sign == '+' ? (target - current + 7) % 7 : (current - target + 7) % 7;
  if (step == 0) step = 7;
  return adddays(date, dir * step);
}

// The day-and-month-name form at the start of s: "15jun", "15jun87",
// "5jun1987".  Returns true when the form applies, with the date (0 when
// not a valid day) and pos past the year.
bool namedform(const char* s, int& pos, DayNumber& date) {
  int i = 0;
  int day = 0;
  while (i < 2 && isdigit(s[i])) day = day * 10 + (s[i++] - '0');
  if (i == 0) return false;
  const int month = abbrevindex(s + i, kMonthAbbrevs, 12);
  if (month == 0) return false;
  i += 3;
  const int k = countdigits(s + i);
  int year;
  if (k == 0)
    year = todayparts().year;
  else if (k == 2)
    year = centuryyear(digitsvalue(s + i, 2));
  else if (k == 4)
    year = digitsvalue(s + i, 4) - 1900;
  else
    return false;
  date = datemake(year, month, day);
  pos = i + k;
  return true;
}

// The numeric form at the start of s: the digit count says what is there.
DayNumber numericform(const char* s, int& pos) {
  const DateParts& now = todayparts();
  const int n = countdigits(s);
  int day = now.day, month = now.month, year = now.year;
  switch (n) {
    case 0:
      if (s[0] == '.') pos = 1;
      break;
    case 1:
    case 2: day = digitsvalue(s, n); break;
    case 3:
    case 4:
      month = digitsvalue(s, n - 2);
      day = digitsvalue(s + n - 2, 2);
      break;
    case 5:
    case 6:
      month = digitsvalue(s, n - 4);
      day = digitsvalue(s + n - 4, 2);
      year = centuryyear(digitsvalue(s + n - 2, 2));
      break;
    case 7:
    case 8:
      month = digitsvalue(s, n - 6);
      day = digitsvalue(s + n - 6, 2);
      year = digitsvalue(s + n - 4, 4) - 1900;
      break;
    default: return 0;
  }
  if (n > 0) pos = n;
  return datemake(year, month, day);
}

}  // namespace

DayNumber dateparse(const char* text) {
  if (text == nullptr) return 0;
  char s[kMaxClean + 1];
  int len = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p <= 32 || *p >= 128) continue;
    if (len == kMaxClean) return 0;
    s[len++] = static_cast<char>(*p);
  }
  s[len] = 0;

  int pos = 0;
  DayNumber date = 0;
  if (!namedform(s, pos, date)) {
    pos = 0;
    date = numericform(s, pos);
  }
  while (date != 0 && s[pos] != 0) date = reloffset(s, pos, date);
  return date;
}

Stamp datetimeparse(const char* text) {
  if (text == nullptr) return 0;
  const char* colon = std::strchr(text, ':');
  const size_t datelen = colon != nullptr ? static_cast<size_t>(colon - text) : std::strlen(text);
  if (datelen > kMaxDatePart) return 0;
  char datepart[kMaxDatePart + 1];
  std::memcpy(datepart, text, datelen);
  datepart[datelen] = 0;
  const DayNumber day = dateparse(datepart);
  if (day == 0) return 0;

  long seconds;
  if (colon == nullptr) {
    seconds = stampseconds(datetimenow());
  } else {
    const char* t = colon + 1;
    const int k = countdigits(t);
    if ((k != 4 && k != 6) || t[k] != 0) return 0;
    const int hour = digitsvalue(t, 2);
    const int minute = digitsvalue(t + 2, 2);
    const int second = k == 6 ? digitsvalue(t + 4, 2) : 0;
    if (hour > 23 || minute > 59 || second > 59) return 0;
    seconds = hour * 3600L + minute * 60L + second;
  }
  return stampmake(day, seconds);
}

}  // namespace vx
