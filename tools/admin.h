// veldrix-admin: the database tool.  The program itself never creates its
// files; this tool makes them (init), fills a demonstration database
// (init --demo), checks the files of an installation (check) and rebuilds
// the indexes of its database (reindex).
//
// The command line, its table and the exit statuses are in adminargs.h.
#pragma once

#include <string>
#include <vector>

#include "adminargs.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx::admin {

// The commands' run routines (rows of commands()); args are parsed against
// the command's row.  Each returns the exit status.
int runinit(const Args& args);
int runcheck(const Args& args);
int runreindex(const Args& args);
// Rebuilds the company database of DIR from its record file (adminrecover.cpp).
int runrecover(const Args& args);

// Fills the open company database h with the demonstration companies, their
// contacts, calls and letters placed around today (every stamp of a call or
// a change before the present moment), and names the codes and forms in s,
// stamped as saved now.  Returns the number of companies added, or -1 when an add
// failed.  REQUIRES: the database is empty; today has been set.
int demofill(DbHandle h, SettingsHeader& s);

// What is wrong with the n key definitions defs of a company database: one
// line each ("veldrix.nx1: key of ... bytes at offset ..., the company
// record's is ..."; the number of indexes when it is not three); none when
// they are the company record's (or the older name index, which is sound).
std::vector<std::string> keydefproblems(int n, const KeyDef* defs);

// "<file>: N bytes after the last whole block" when the database file name
// ends with a piece of a block (a write cut short), else "".  Reads only.
std::string tailproblem(const std::string& name);

// The locks a command takes on the installation in the current folder,
// held to the end of the process (adminlock.cpp).  writes: exclusive locks
// (init, reindex, recover, import), else shared ones (check, export, find):
// readers run side by side, a writer alone, and none beside the program.
// First the folder itself is locked (only this tool does that), then, when
// files is set, every settings and database file that exists (dbLock, as
// the program does).  It never waits.  Locks an earlier call took are
// given up first (also those of lockincoming).  Returns "" when all is
// held; else the line to print, with nothing held:
//   kAdminWorking    another command of this tool holds the folder;
//   kProgramRunning  the files are locked: the program is running there.
std::string lockinstallation(bool writes, bool files = true);
extern const char* const kProgramRunning;  // "veldrix is already running in this folder"
extern const char* const kAdminWorking;    // "another veldrix-admin is working in this folder"

// Locks (exclusively) the new file at path before it is renamed over a
// database file, so that the name is never unlocked while the command
// runs; held to the end of the process.  Returns "", or the reason it could
// not (a file system without locks is no reason).
std::string lockincoming(const std::string& path);

// Directory that holds the running executable ("" when unknown).
std::string exedir();

// Copies the file at from to the new file to (which must not exist),
// readable and writable by all the umask allows, synced.  Returns "" or the
// reason it failed ("cannot read FROM", or "TO: " and the system's reason);
// on a failure no file to is left behind.
std::string copynewfile(const std::string& from, const std::string& to);

}  // namespace vx::admin
