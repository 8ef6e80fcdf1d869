// veldrix-admin: the database tool.  The program itself never creates its
// files; this tool makes them (init), fills a demonstration database
// (init --demo), checks the files of an installation (check) and rebuilds
// the indexes of its database (reindex).
//
// Exit statuses: 0 done, 1 failed (the reason is printed), 2 wrong usage.
#pragma once

#include <string>
#include <vector>

#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx::admin {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The sub-commands.  args are the words after the sub-command's name.
int runinit(const std::vector<std::string>& args);
int runcheck(const std::vector<std::string>& args);
int runreindex(const std::vector<std::string>& args);
// Rebuilds the company database of DIR from its record file (adminrecover.cpp).
int runrecover(const std::vector<std::string>& args);

// The usage lines, one per sub-command, and the whole usage text.
extern const char* const kInitUsage;
extern const char* const kCheckUsage;
extern const char* const kReindexUsage;
extern const char* const kRecoverUsage;
std::string usagetext();

// A wrong use of the tool: "veldrix-admin: <what>" and then the usage line
// on standard error.  Returns kUsage.
int usageerror(const std::string& what, const char* usage);

// Fills the open company database h with the demonstration companies, their
// contacts, calls and letters placed around today (every stamp of a call or
// a change before the present moment), and names the codes and forms in s,
// stamped as saved now.  Returns the number of companies added, or -1 when an add
// failed.  REQUIRES: the database is empty; today has been set.
int demofill(DbHandle h, SettingsHeader& s);

// "<file>: N bytes after the last whole block" when the database file name
// ends with a piece of a block (a write cut short), else "".  Reads only.
std::string tailproblem(const std::string& name);

// Directory that holds the running executable ("" when unknown).
std::string exedir();

// Copies the file at from to the new file to (which must not exist),
// readable and writable by all the umask allows, synced.  Returns "" or the
// reason it failed ("cannot read FROM", or "TO: " and the system's reason);
// on a failure no file to is left behind.
std::string copynewfile(const std::string& from, const std::string& to);

}  // namespace vx::admin
