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

// Who holds the files when dbLock was refused.  veldrix-admin, besides the
// files, locks the installation folder itself while a command of it works
// (the program never does); so a folder that cannot be locked at once
// means the tool holds the files, else another copy of the program does.
// dir is the installation folder ("." for the current one).  Takes nothing
// that lasts: the probe's lock is given up at once.
enum class DbHolder { Program, AdminTool };
DbHolder dbLockHolder(const char* dir);

// Moving a lock to a file that replaces a locked one by a rename (the
// settings save): the lock is held on the open file, not on its name, so
// the file coming in must be locked before the rename and the old one let
// go only after it; no other copy of the program finds the name unlocked
// in between.
//
// dbLockPrepare takes the lock dbLock holds on name (as dbLock named it,
// e.g. "veldrix.hdr") on the file at fresh as well, in the same mode.
// Returns 1 when it is taken, or when this run holds no lock on name (then
// there is nothing to move); 0 when fresh cannot be opened or locked
// (errnum set), nothing new held then.
int dbLockPrepare(const char* name, const char* fresh);
// After the rename of fresh over name: the lock on the old file is given
// up and the one on the new file kept as name's.  Does nothing when
// dbLockPrepare took nothing.
void dbLockCommit(const char* name);
// After a rename that did not happen: the lock taken on fresh is given up;
// name's stays.  Does nothing when dbLockPrepare took nothing.
void dbLockAbandon();

}  // namespace vx
