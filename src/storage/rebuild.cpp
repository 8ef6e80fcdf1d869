// rbCreate: empty database files with chosen per-index duplicate flags.
#include "storage/rebuild.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/format.h"

namespace vx {

// Checks the arguments before touching the disk, then creates the record file, one index file per
// definition, and last the description record in block 1. Each name goes into made only once its
// file exists, so a failure at a later step removes just the files this call created and leaves
// one that was already there alone.
int rbCreate(const char* base, int reclen, int n, const KeyDef* defs, const bool* dups) {
  if (n < 1 || n > kMaxIndexes || reclen < descsize(n) || std::strlen(base) > size_t(kBaseMax))
    return 0;
  for (int i = 0; i < n; i++) {
    int most = dups[i] ? kMaxDupKeyLen : kMaxKeyLen;
    if (defs[i].offset < 0 || defs[i].length < 1 || defs[i].length > most ||
        defs[i].offset + defs[i].length > reclen)
      return 0;
  }
  std::vector<std::string> made;
  auto failed = [&made]() {
    for (const std::string& p : made) filesys().remove(p.c_str());
    if (!made.empty()) filesys().syncdir(made[0].c_str());
    return 0;
  };
  char name[kPathMax + 1];
  std::snprintf(name, sizeof name, "%s.dt", base);
  if (bfCreate(name, reclen, kKindRecord, 0) < 0) return failed();
  made.push_back(name);
  for (int i = 0; i < n; i++) {
    btIndexName(base, i, name);
    if (bfCreate(name, defs[i].length, kKindIndex, dups[i] ? 1 : 0) < 0) return failed();
    made.push_back(name);
  }
  int rf = bfOpen(made[0].c_str());
  if (rf < 0) return failed();
  // The description must land in block 1, so a new file whose first allocation gives another
  // number counts as failed.
  if (bfAlloc(rf) != 1 || descWrite(rf, n, defs) < 0 || bfClose(rf) < 0) {
    bfDrop(rf);
    return failed();
  }
  return 1;
}

}  // namespace vx
