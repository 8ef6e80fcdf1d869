// The fault runs over the changes of a database, shared by the tests of
// the engine with its redo journal and without it.
//
// A company-like database of 120 firms (trees of two levels, with room to
// split and merge) is synced and its files kept as "synced".  Each run
// starts from those files, prepares the change, and then makes it and
// syncs it while the fault layer fails one call (faultrun.h).  After every
// run that met the fault:
//   - the open database, the files working again, checks clean and shows
//     the change when it was reported done, the state of the last sync when
//     it was reported failed (where the change is undone, see undone);
//   - the process ends without a close, and the files it left either are
//     refused (the direct engine's update flag) or open clean with either
//     the last sync's records or the whole change;
//   - with the journal, the files are never refused, a sync reported done
//     is never lost, and the journal alone brings back the same state when
//     every unflushed write of the files is lost.
#pragma once

#include <functional>
#include <optional>

#include "common/faultfs.h"
#include "platform/fileio.h"
#include "storagefix.h"

namespace vxtest {

class ChangeFaultsFixture : public StorageTest {
 protected:
  vx::PosixFileSys base{false};
  vx::FaultFileSys faulty{base};
  State synced;  // what the files of the last sync hold
  // Whether the engine keeps its journal; set before SetUp runs.
  bool journal = true;
  // Whether a change that failed is undone in the open database, so that
  // the run could go on with it; the direct engine's delete does not
  // promise that (its files stay flagged instead).
  bool undone = true;

  void SetUp() override;

  // The process ends without a close; the next run turns the journal on
  // or leaves it off as this one did.
  void crash();
  // The files of the last sync, opened.
  int fresh();
  // The run ends and the next opens the database: what it holds, checked,
  // or nothing when the files are refused (never with the journal).
  std::optional<State> reopen();

  // Runs prepare, then op and btSync under fault f at call n = 1, 2, ...
  // until it no longer fires, with the checks above.  Returns the number
  // of runs that met the fault.
  long run(vx::Fault f, const std::function<int(int)>& prepare, const std::function<int(int)>& op);

  static int none(int) { return 1; }
  static int gotomiddle(int h) { return gotofirm(h, 60); }
  // Changes after the last sync, for the sync to commit.
  static int pending(int h);
};

}  // namespace vxtest
