// Fuzz target: dateparse, datetimeparse and numparse.  The first byte of
// the input picks today's date and the number picture; the rest is the
// text, given to each parser as a zero-terminated string.  The results
// must be in range: a day number 0..65379, a stamp whose day half is too.
#include <cstdint>
#include <string>

#include "console/numbers.h"
#include "dates/dates.h"
#include "platform/scripted.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vx::ScriptedPlatform plat;
  vx::setplatform(&plat);
  const uint8_t pick = size > 0 ? data[0] : 0;
  plat.setclock(1900 + pick % 179, 1 + pick % 12, 1 + pick % 28, long(pick) * 337);
  vx::settoday(".");
  const std::string text(reinterpret_cast<const char*>(data) + (size > 0), size > 0 ? size - 1 : 0);
  const vx::DayNumber d = vx::dateparse(text.c_str());
  if (d > 65379) __builtin_trap();
  const vx::Stamp s = vx::datetimeparse(text.c_str());
  if ((s >> 16) > 65379) __builtin_trap();
  static const char* const pictures[] = {"", ",", "2", ",.2", ".2", "d3", "9", ",.9", "12", ".0"};
  (void)vx::numparse(pictures[pick % 10], text.c_str());
  (void)vx::settoday(text.c_str());
  return 0;
}
