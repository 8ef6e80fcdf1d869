// Putting rebuilt database files in place of the old ones (reindex and
// recover), and the tool's own working folders.  Every step goes through
// the file interface (platform/fileio.h), so a test layer can fail any of
// them.  Paths are relative to the installation folder, the current
// directory of the command.
#pragma once

#include <string>
#include <vector>

namespace vx::admin {

// The names of the company database's files in an installation folder:
// the record file, index files 0 to 4 and the redo journal.
const std::vector<std::string>& databasefiles();

// True when something (a file, a folder, a link) has the name path.
bool present(const std::string& path);

// Puts the new files fresh (names of databasefiles(), the record file
// first), now in folder work, in place of the old ones, and keeps every
// old file in folder backup (made when missing):
//   1. each new file synced;
//   2. each old file of databasefiles() given a second name in backup (a
//      hard link, or a synced copy where the file system has none), and
//      backup's entries synced;
//   3. the new files locked against a program starting meanwhile
//      (lockincoming);
//   4. the old files that get no new one (the old journal above all, an
//      index the new files lack) removed;
//   5. the new files renamed over the old ones, the record file last, so
//      that no name ever stands empty and a run cut off part way leaves a
//      whole record file in place; the folder synced.
// It may be run again after it was cut off at any point: a new file that
// has left work is in place already, an old one with a name in backup is
// kept there.  Returns "" when all is done.  On a failure it returns what
// failed; a failure in steps 4 and 5 first puts back, from backup, every
// old file this call removed or replaced (the new ones it had moved are
// lost; those not moved stay in work).  *intact is then true when the
// folder holds the files it held before the call, false when putting them
// back failed too (a rebuild cut off part way: recover finishes it).
std::string swapin(const std::string& work, const std::vector<std::string>& fresh,
                   const std::string& backup, bool* intact);

// Removes the working folder work and what a run cut off left in it: only
// regular files whose names are in allowed.  Anything else in it (a link,
// a folder, another name) keeps it: "" when work is gone or was never
// there, else why it stays.  A work that is not a folder is never
// followed.
std::string clearfolder(const std::string& work, const std::vector<std::string>& allowed);

}  // namespace vx::admin
