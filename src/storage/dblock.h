// Advisory locks on the files of an installation, held for a whole run, so
// that two copies of the program, or the program and the tool, never work
// on the same files at once.
//
// The files are base + ".hdr" (the settings), base + ".dt" and base +
// ".nx0" to base + ".nx4".  Each one that exists is opened read-only for
// its lock alone, so the lock does not depend on how the files are opened
// and closed for work.  The locks go with dbUnlock or the end of the
// process (a killed process leaves none behind).
#pragma once

namespace vx {

// Locks every existing file of base: exclusive (a run that may write) or
// shared (one that only reads, as a check).  Locks held from an earlier
// dbLock are given up first.  It never waits.
// Returns 1 when every existing file is locked (a file that cannot be
// opened, or whose file system keeps no locks, is passed over: the open
// that follows has its own message).  Returns 0 when another process holds
// a lock that conflicts (errnum EWOULDBLOCK); nothing is held then.
int dbLock(const char* base, bool exclusive);

// Gives up the locks of dbLock.  Safe when none are held.
void dbUnlock();

}  // namespace vx
