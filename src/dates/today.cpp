// The clock and the system's today.
//
// datetimenow reads the platform clock every time.  Today is a separate
// date owned here: settoday takes it from the clock at start-up, setday
// changes it when the operator says so, and nothing else moves it (not even
// midnight), so a session keeps working on the date it was told.
#include "dates/dates.h"
#include "platform/platform.h"

namespace vx {

namespace {
DateParts todaydate;
}

Stamp datetimenow() {
  const LocalTime t = platform().now();
  DayNumber day = 0;
  if (t.year >= 1900 && t.year <= 1900 + kLastYear) day = datemake(t.year - 1900, t.month, t.day);
  long seconds = t.seconds;
  if (seconds < 0) seconds = 0;
  if (seconds > 86399) seconds = 86399;
  return stampmake(day, seconds);
}

int settoday(const char* text) {
  datesplit(stampday(datetimenow()), todaydate);
  if (text == nullptr) return 1;
  const DayNumber n = dateparse(text);
  if (n == 0) return 0;
  datesplit(n, todaydate);
  return 1;
}

DayNumber today() { return todaydate.daynum; }

const DateParts& todayparts() { return todaydate; }

void setday(DayNumber n) { datesplit(n, todaydate); }

void datereset() {
  todaydate = DateParts{};
  pmflag = 0;
}

}  // namespace vx
