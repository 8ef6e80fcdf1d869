// Fault runs: an operation that writes files is run again and again with
// the fault layer failing call 1 of a kind, then call 2, and so on, until
// a run in which the fault no longer fires (the operation then has to work).
// After every run that met the fault, the test's check looks at what the
// operation reported and what it left on disk.
//
//   vx::FaultFileSys faulty{posix};
//   vx::setfilesys(&faulty);
//   vxtest::FaultRun run;
//   run.setup = [&] { ...the files as they were before... };
//   run.op = [&] { return save() == 1; };
//   run.failed = [&](bool ok) { EXPECT_FALSE(ok); ...the old file unchanged... };
//   vxtest::faultruns(faulty, {vx::Fault::ShortWrite, vx::Fault::DiskFull}, run);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "common/faultfs.h"

namespace vxtest {

struct FaultRun {
  // Puts the files in their state before the operation; called before
  // every run, with no fault armed.  May be empty.
  std::function<void()> setup;
  // The operation; true when it reported success.
  std::function<bool()> op;
  // Checks after a run that met the fault (the layer is disarmed again by
  // then); ok is what op returned.
  std::function<void(bool ok)> failed;
  // Checks after the last run, the one the fault did not fire in; ok is
  // what op returned.  When empty, ok must be true.
  std::function<void(bool ok)> clean;
  // A run count above this is a failure: the fault keeps firing.
  long limit = 20000;
};

// Runs r under fault f at call 1, 2, ... as described above.  Stops early
// at the first run that adds a test failure (or a fatal one in setup).
// Returns the number of runs that met the fault: 0 when the operation
// makes no call of the fault's kind.
inline long faultrun(vx::FaultFileSys& fs, vx::Fault f, const FaultRun& r) {
  const bool failedbefore = ::testing::Test::HasFailure();
  for (long n = 1;; ++n) {
    SCOPED_TRACE(std::string(vx::faultname(f)) + " at call " + std::to_string(n));
    fs.disarm();
    if (r.setup) r.setup();
    if (::testing::Test::HasFatalFailure()) return n - 1;
    fs.arm(f, n);
    const bool ok = r.op();
    const bool fired = fs.fired();
    fs.disarm();
    if (!fired) {
      if (r.clean) {
        r.clean(ok);
      } else {
        EXPECT_TRUE(ok) << "no fault fired, yet the operation failed";
      }
      return n - 1;
    }
    r.failed(ok);
    if (!failedbefore && ::testing::Test::HasFailure()) return n;
    if (n >= r.limit) {
      ADD_FAILURE() << "the fault still fires after " << n << " runs";
      return n;
    }
  }
}

// faultrun for each fault in turn; returns the runs that met a fault, all
// faults together.
inline long faultruns(vx::FaultFileSys& fs, std::initializer_list<vx::Fault> faults,
                      const FaultRun& r) {
  long met = 0;
  for (vx::Fault f : faults) met += faultrun(fs, f, r);
  return met;
}

}  // namespace vxtest
