// Waiting for an outside command in slices, so that keys and the clock are
// served while it runs (see runcommand in platform.h).  Time is counted in
// the ticks waited here, not read from the clock: the operator may change
// the date meanwhile, and the scripted platform's clock moves only by them.
#include "platform/platform.h"

namespace vx {

CommandResult runcommand(const std::vector<std::string>& argv, unsigned limitticks,
                         const std::function<bool()>& during) {
  Platform& pf = platform();
  CommandResult r;
  if (!pf.commandstart(argv, r)) return r;
  for (unsigned waited = 0;; ++waited) {
    if (pf.commandended(r)) return r;
    if (waited >= limitticks) {
      pf.commandstop(CommandResult::timedout, r);
      return r;
    }
    pf.waitticks(1);
    if (during && !during()) {
      // It may have ended meanwhile: what it did then counts.
      if (pf.commandended(r)) return r;
      pf.commandstop(CommandResult::stopped, r);
      return r;
    }
  }
}

}  // namespace vx
