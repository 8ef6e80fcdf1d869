// The day the fixtures' clocks start on: Monday 5 January 1987.
#pragma once

#include "platform/platform.h"
#include "platform/scripted.h"

namespace vxtest {

// Sets p's clock to Monday 5 January 1987 at hour:minute:00 and makes p the
// platform.
inline void startonmonday(vx::ScriptedPlatform& p, int hour, int minute = 0) {
  p.setclock(1987, 1, 5, hour * 3600 + minute * 60);
  vx::setplatform(&p);
}

}  // namespace vxtest
