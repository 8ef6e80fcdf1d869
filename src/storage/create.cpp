// Database creation and index maintenance: btCreate, btAddInx, btDropInx,
// the only operations that create, delete or rename database files.
// Each of them leaves the directory entries it changed durable.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/format.h"
#include "storage/fatal.h"
#include "platform/fileio.h"
#include "storage/index.h"

namespace vx {

namespace {

void progressout(const char* text) {
  if (hasplatform()) {
    platform().writeout(text);
  } else {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

// Removes the files made so far and ends the run with status 1.
[[noreturn]] void createfailed(const std::vector<std::string>& made) {
  for (const std::string& path : made) filesys().remove(path.c_str());
  if (!made.empty()) filesys().syncdir(made[0].c_str());
  stfatal("", 1);
}

}  // namespace

int btCreate(const char* base, int reclen, const KeyDef* defs, int dups) {
  std::vector<std::string> made;
  int n = 0;
  while (n <= kMaxIndexes && defs[n].offset >= 0) n++;
  if (n < 1 || n > kMaxIndexes || reclen < descsize(n) || std::strlen(base) > size_t(kBaseMax))
    createfailed(made);
  for (int i = 0; i < n; i++) {
    // A key outside the record would make a database that never opens.
    if (defs[i].offset + defs[i].length > reclen) createfailed(made);
  }
  char name[kPathMax + 1];
  std::snprintf(name, sizeof name, "%s.dt", base);
  if (filesys().exists(name)) createfailed(made);
  // A journal left where no record file is belongs to none of the new
  // files: replayed into them it would corrupt them.
  std::string journal = std::string(base) + ".jn";
  if (filesys().exists(journal.c_str()) &&
      (filesys().remove(journal.c_str()) < 0 || filesys().syncdir(journal.c_str()) < 0))
    createfailed(made);
  if (bfCreate(name, reclen, kKindRecord, 0) < 0) createfailed(made);
  made.push_back(name);
  for (int i = 0; i < n; i++) {
    if (defs[i].length < 1 || defs[i].length > kMaxKeyLen) createfailed(made);
    btIndexName(base, i, name);
    if (bfCreate(name, defs[i].length, kKindIndex, dups) < 0) createfailed(made);
    made.push_back(name);
  }
  int rf = bfOpen(made[0].c_str());
  if (rf < 0) createfailed(made);
  if (bfAlloc(rf) != 1 || descWrite(rf, n, defs) < 0) {
    bfDrop(rf);
    createfailed(made);
  }
  if (bfClose(rf) < 0) {
    bfDrop(rf);
    createfailed(made);
  }
  return 1;
}

namespace {

// btAddInx on a database written directly.
int addinx(DbHandle h, Database* db, int offset, int length, int progress) {
  int n = db->n;
  char name[kPathMax + 1];
  btIndexName(db->base, n, name);
  char line[128];
  if (progress) {
    std::snprintf(line, sizeof line, "1: Creating and opening index file '%s'\n", name);
    progressout(line);
  }
  if (bfCreate(name, length, kKindIndex, 1) < 0) return 0;
  int file = bfOpen(name);
  if (file < 0) {
    filesys().remove(name);
    filesys().syncdir(name);
    return 0;
  }
  db->defs[n] = KeyDef{int16_t(offset), int16_t(length)};
  RecNum remember = db->currec;
  uint32_t m = bfCount(db->ixfile[db->curindex]);
  db->ixfile[n] = file;
  db->n = n + 1;

  auto fail = [&]() {
    db->n = n;
    db->ixfile[n] = -1;
    bfDrop(file);
    filesys().remove(name);
    filesys().syncdir(name);
    btGoto(h, remember);
    return 0;
  };

  std::vector<uint8_t> rec(static_cast<size_t>(db->reclen));
  uint8_t key[kMaxKeyLen + 1];
  if (m > 0 && btFirst(h, rec.data()) != 1) return fail();
  for (uint32_t i = 0; i < m; i++) {
    btKey(*db, n, rec.data(), key);
    if (progress) {
      std::snprintf(line, sizeof line, "2: Inserting key '%s'...\r", reinterpret_cast<char*>(key));
      progressout(line);
    }
    if (ixInsert(file, key, uint32_t(db->currec)) != db->currec) return fail();
    if (i + 1 < m && btNext(h, rec.data()) != 1) return fail();
  }
  if (descWrite(db->recfile, db->n, db->defs) < 0) return fail();
  if (progress) progressout("\n3: All done!\n\n");
  btGoto(h, remember);
  return 1;
}

// btDropInx on a database written directly.
void dropinx(Database* db, int i) {
  char name[kPathMax + 1], from[kPathMax + 1];
  if (bfClose(db->ixfile[i]) < 0) bfDrop(db->ixfile[i]);
  btIndexName(db->base, i, name);
  filesys().remove(name);
  db->n--;
  for (int j = i; j < db->n; j++) {
    db->defs[j] = db->defs[j + 1];
    if (bfClose(db->ixfile[j + 1]) < 0) bfDrop(db->ixfile[j + 1]);
    btIndexName(db->base, j + 1, from);
    btIndexName(db->base, j, name);
    filesys().rename(from, name);
    // A failed reopen leaves the index unusable (its operations fail)
    // until the database is opened again.
    db->ixfile[j] = bfOpen(name);
  }
  db->ixfile[db->n] = -1;
  filesys().syncdir(name);
  descWrite(db->recfile, db->n, db->defs);
  if (db->curindex >= db->n) {
    db->curindex = 0;
    db->currec = 0;
    std::fill(db->recbuf.begin(), db->recbuf.end(), 0);
  }
}


}  // namespace

int btAddInx(DbHandle h, int offset, int length, int progress) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (db->n >= kMaxIndexes || offset < 0 || length < 1 || length > kMaxDupKeyLen ||
      offset + length > db->reclen)
    return 0;
  // The files change under other names: the journal, which names them by
  // their place, is checkpointed and ended first and started again after.
  if (btJournalStop(*db) == 0) return 0;
  int r = addinx(h, db, offset, length, progress);
  btJournalStart(*db);
  return r;
}

int btDropInx(DbHandle h, int i) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (i < 0 || i >= db->n || db->n == 1) return 0;
  if (btJournalStop(*db) == 0) return 0;
  dropinx(db, i);
  btJournalStart(*db);
  return 1;
}

}  // namespace vx
