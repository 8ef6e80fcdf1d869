// Making the empty files of a database to rebuild another into: the same
// record length and key definitions, and each index's own duplicates flag
// (btCreate gives every index one flag; a database that was filled with
// btAddInx has a unique first index and duplicate-allowing others).
#pragma once

#include "storage/database.h"

namespace vx {

// Creates base + ".dt" (record length reclen, the description record of
// the n definitions) and base + ".nx<i>" for each definition, index i
// allowing duplicates when dups[i] is true.  The files and their directory
// entries are durable when it returns.
// Returns 1.  Returns 0 (errnum set where the file layer failed) when a
// definition or the record length is out of range (1..5 definitions, keys
// 1..20 bytes, 1..17 with duplicates, inside the record), when one of the
// files exists already, or when a write fails; every file it made is then
// removed again.  Unlike btCreate it never ends the program.
int rbCreate(const char* base, int reclen, int n, const KeyDef* defs, const bool* dups);

}  // namespace vx
