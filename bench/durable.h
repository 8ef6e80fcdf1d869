// The durable add in the program's own pattern, against SQLite and against
// the disk's own limit.
//
// Ours: the real shell runs on the scripted platform (in a child process,
// so every module starts fresh) over a new installation whose sync
// frequency is set in its settings.  At each wait for a key at the main
// menu, once the program's idle routines have run and a fifth of a second
// of fake time has passed, a key comes and one company is added to the
// open company database, and after every `syncfreq` adds it is synced, as
// the company pages do; idle routines due after a longer pause than that
// do not run.  The flushes to the device are counted through the file
// interface.
// SQLite: the same records in WAL mode with synchronous=FULL, a commit
// every `syncfreq` inserts.  The limit: the same bytes per sync written
// with one sequential write and one flush.
#pragma once

#include <string>
#include <vector>

#include "company/record.h"

namespace vxbench {

struct DurableRun {
  double seconds = 0;  // from the first add until the idle routines after the last
  long flushes = 0;    // flushes to the device meanwhile
  int syncs = 0;
};

// Each runs in dir, which must exist and be empty; a failure ends the bench
// with a message on standard error.
DurableRun programadds(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                       const std::string& dir);
double sqliteadds(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                  const std::string& dir);
double disklimit(const std::vector<vx::CompanyRecord>& companies, int syncfreq,
                 const std::string& dir);

}  // namespace vxbench
