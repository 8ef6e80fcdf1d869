// Idle routines: run while a key wait sees no key (see keys.h).
//
// Time here is counted in the ticks this wait has waited itself (18.2 a
// second), not read from the clock: the operator may change the date and
// time meanwhile, and the day may turn.  Between routines the wait blocks
// on the keyboard (Platform::waitkeyfor) until the next one is due, so a
// key is taken the moment it comes.
#include "console/keys.h"

#include <cmath>

#include "platform/platform.h"

namespace vx {

namespace {

constexpr double kTicksPerSecond = 18.2;

struct IdleSlot {
  IdleRoutine routine = nullptr;
  double delayticks = 0;
};
IdleSlot slots[kIdleRoutines];
bool inidle = false;  // a routine is running: no wait inside it runs them again

IdleSlot* slotof(IdleRoutine routine) {
  for (IdleSlot& s : slots)
    if (s.routine == routine) return &s;
  return nullptr;
}

}  // namespace

bool ttysetidle(IdleRoutine routine, double seconds) {
  if (routine == nullptr) return false;
  IdleSlot* s = slotof(routine);
  if (s == nullptr) s = slotof(nullptr);
  if (s == nullptr) return false;
  s->routine = routine;
  s->delayticks = seconds > 0 ? seconds * kTicksPerSecond : 0;
  return true;
}

bool ttydropidle(IdleRoutine routine) {
  IdleSlot* s = routine != nullptr ? slotof(routine) : nullptr;
  if (s == nullptr) return false;
  *s = IdleSlot();
  return true;
}

bool ttyhasidle(IdleRoutine routine) { return routine != nullptr && slotof(routine) != nullptr; }

void ttyidlereset() {
  for (IdleSlot& s : slots) s = IdleSlot();
  inidle = false;
}

void ttyidlewait() {
  if (inidle) return;
  // Which routines have had their turn in this wait, by routine (a slot may
  // be emptied and filled again by the routines themselves).
  IdleRoutine done[kIdleRoutines] = {};
  int ndone = 0;
  auto hasrun = [&](IdleRoutine r) {
    for (int i = 0; i < ndone; ++i)
      if (done[i] == r) return true;
    return false;
  };
  double waited = 0;
  for (;;) {
    if (platform().keywaiting()) return;
    // The time to the next routine due, in ticks (none: -1).
    double next = -1;
    for (const IdleSlot& s : slots) {
      const IdleRoutine r = s.routine;
      if (r == nullptr || hasrun(r)) continue;
      if (waited < s.delayticks) {
        const double left = s.delayticks - waited;
        if (next < 0 || left < next) next = left;
        continue;
      }
      done[ndone++] = r;
      struct Running {  // also put back when the routine ends the run
        Running() { inidle = true; }
        ~Running() { inidle = false; }
      } running;
      r();
      if (ndone == kIdleRoutines) return;  // as many as can be installed have run
    }
    if (next < 0) return;
    // Blocks on the keyboard until the next routine is due: a key ends the
    // wait as it arrives.
    const auto ticks = static_cast<unsigned>(std::ceil(next));
    if (platform().waitkeyfor(ticks)) return;
    waited += ticks;
  }
}

}  // namespace vx
