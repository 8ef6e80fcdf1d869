// The elapsed-time text of a call's duration.
#include <cstdio>

#include "dates/dates.h"

namespace vx {

const char* elapsedtext(long seconds) {
  static char buf[32];
  if (seconds < 0) seconds = 0;
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

}  // namespace vx
