// Database handles (see database.h): the table of 10 open databases, the
// current record and current index of each, and the keeping of every index
// in step with the records.
//
// Whenever several indexes change, they change in the index order: every
// index but the current one in ascending number, the current one last, so
// that its cursor ends on the record just handled.  The key buffer, the
// order list and the position status are shared by all databases.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/format.h"
#include "storage/index.h"
#include "storage/node.h"

namespace vx {

namespace {

Database dbs[kMaxDatabases];
int status = BT_AT_FIRST;
uint8_t keybuf[kMaxKeyLen + 1];

// The index order of db into order; returns n.
int indexorder(const Database& db, int* order) {
  int k = 0;
  for (int i = 0; i < db.n; i++)
    if (i != db.curindex) order[k++] = i;
  order[k++] = db.curindex;
  return k;
}

void clearcurrent(Database& db) {
  db.currec = 0;
  std::fill(db.recbuf.begin(), db.recbuf.end(), 0);
}

// Reads record r into buf (the record buffer when buf is null) and makes
// it current.  1, or 0 (r not above 1, a short read: no current record).
// Record 1 is the description: an index entry naming it is damage, and
// taking it as current would let an update overwrite it.
int makecurrent(Database& db, int64_t r, void* buf) {
  if (r <= 1) {
    clearcurrent(db);
    return 0;
  }
  uint8_t* dst = buf != nullptr ? static_cast<uint8_t*>(buf) : db.recbuf.data();
  if (bfRead(db.recfile, uint32_t(r), dst) == 0) {
    clearcurrent(db);
    return 0;
  }
  db.currec = RecNum(r);
  if (dst != db.recbuf.data()) std::memcpy(db.recbuf.data(), dst, size_t(db.reclen));
  return 1;
}

// The record file and the index files of db into files; returns their number.
int allfiles(const Database& db, int* files) {
  files[0] = db.recfile;
  for (int i = 0; i < db.n; i++) files[1 + i] = db.ixfile[i];
  return 1 + db.n;
}

// The most new nodes one insert into an index of nkeys keys can need: one
// per level of the deepest tree that many keys can make (every node but
// the root holds at least 7 keys, so height h needs 2 x 8^(h-1) - 1 keys),
// and one for a new root.
uint32_t insertroom(uint32_t nkeys) {
  uint32_t h = 0;
  uint64_t least = 1;  // keys a tree of height h + 1 needs at least
  while (least <= nkeys && h < 16) {
    h++;
    least = 8 * (least + 1) - 1;
  }
  return h + 1;
}

// Reserves in each index in `which` (all with null) the room one insert
// may need, so that inserts once begun do not meet a full disk.  0, or -1.
int reserveinserts(Database& db, const bool* which) {
  for (int i = 0; i < db.n; i++) {
    if (which != nullptr && !which[i]) continue;
    if (bfReserve(db.ixfile[i], insertroom(bfCount(db.ixfile[i]))) < 0) return -1;
  }
  return 0;
}

// Gives back record block r of an add that did not happen.
void takeback(Database& db, uint32_t r) {
  if (bfUnalloc(db.recfile, r) < 0) bfFree(db.recfile, r);
}

// A journaled database holds its changes in memory until the next sync:
// when they have grown this large they are committed between two
// operations, so that a long run of changes without a sync (an import)
// keeps its memory bounded.  A failure shows at the next sync.
constexpr size_t kPendingMax = size_t(32) << 20;

void boundpending(const Database& db) {
  if (db.journal >= 0 && bfJournalPending(db.journal) > kPendingMax) bfJournalSync(db.journal);
}

void closefiles(Database& db, bool* ok) {
  auto closeone = [ok](int file) {
    if (file < 0) return;
    if (bfClose(file) < 0) {
      *ok = false;
      bfDrop(file);
    }
  };
  closeone(db.recfile);
  for (int i = 0; i < kMaxIndexes; i++) closeone(db.ixfile[i]);
}

}  // namespace

Database* btEntry(DbHandle h) {
  if (h < 1 || h > kMaxDatabases || !dbs[h - 1].used) return nullptr;
  return &dbs[h - 1];
}

void btKey(const Database& db, int i, const uint8_t* record, uint8_t* key) {
  std::memset(key, 0, kMaxKeyLen + 1);
  std::memcpy(key, record + db.defs[i].offset, size_t(db.defs[i].length));
}

void btIndexName(const char* base, int i, char* out) {
  std::snprintf(out, kPathMax + 1, "%s.nx%d", base, i);
}

namespace {

std::string openerror;

DbHandle refuse(Database& db, const std::string& why) {
  bool ok = true;
  closefiles(db, &ok);
  openerror = why;
  return 0;
}

// The counts of an index file against the record file's and its root
// node: "" when they agree, else what is wrong.  A few block reads.
std::string lookat(int file, uint32_t records) {
  BlockFile* f = bfEntry(file);
  char buf[160];
  if (f->nkeys != records) {
    std::snprintf(buf, sizeof buf, "holds %lu keys for %lu records", (unsigned long)f->nkeys,
                  (unsigned long)records);
    return buf;
  }
  // Each node holds 1 to 14 keys; the blocks in use and on the free chain
  // fill the file.
  if (f->inuse > f->nkeys || uint64_t(f->inuse) * kNodeKeys < f->nkeys) {
    std::snprintf(buf, sizeof buf, "%lu nodes cannot hold %lu keys", (unsigned long)f->inuse,
                  (unsigned long)f->nkeys);
    return buf;
  }
  if (f->freehead == 0 && f->ondisk != f->inuse) {
    std::snprintf(buf, sizeof buf, "%lu blocks in use and none free, but %lu in the file",
                  (unsigned long)f->inuse, (unsigned long)f->ondisk);
    return buf;
  }
  if (f->root == 0) return "";
  IndexNode root;
  if (nodRead(file, f->root, &root) < 0) {
    nodFreeAll();
    return "its root node cannot be read or is damaged";
  }
  std::string why;
  if (root.count < 1) why = "its root node is empty";
  bool leaf = root.left == 0;
  for (int i = 0; i < root.count && why.empty(); i++) {
    uint32_t child = root.e[i].right;
    if ((child == 0) != leaf || child > f->maxblock) why = "its root node names a wrong child";
  }
  if (why.empty() && leaf && uint32_t(root.count) != f->nkeys) why = "its root is its only node but does not hold every key";
  nodFreeAll();
  return why;
}

DbHandle openbase(const char* base, bool readonly) {
  openerror.clear();
  int slot = 0;
  while (slot < kMaxDatabases && dbs[slot].used) slot++;
  if (slot == kMaxDatabases) {
    openerror = std::string(base) + ": too many databases open";
    return 0;
  }
  if (std::strlen(base) > size_t(kBaseMax)) {
    openerror = std::string(base) + ": name too long";
    return 0;
  }
  // The commits of a run that did not end go into the files first; a
  // reader, which writes nothing, waits for that.
  std::string jpath = std::string(base) + ".jn";
  if (readonly) {
    std::string damage = btJournalDamage(base);
    if (!damage.empty()) {
      openerror = damage;
      return 0;
    }
    if (btJournalHolds(base)) {
      openerror = jpath + ": holds changes of a run that did not end; open the database for "
                          "writing once (start veldrix) to write them into its files";
      return 0;
    }
  } else {
    std::string why;
    if (btReplay(base, &why) < 0) {
      std::string damage = btJournalDamage(base);
      openerror = !damage.empty() ? damage
                                  : jpath + ": the changes of a run that did not end cannot be "
                                            "written into the files: " + why;
      return 0;
    }
  }
  auto openone = [readonly](const char* name) { return readonly ? bfOpenRead(name) : bfOpen(name); };
  Database db;
  std::strncpy(db.base, base, kBaseMax);
  char name[kPathMax + 1];
  std::snprintf(name, sizeof name, "%s.dt", base);
  db.recfile = openone(name);
  if (db.recfile < 0) {
    openerror = bfOpenError();
    return 0;
  }
  BlockFile* rf = bfEntry(db.recfile);
  if (rf->kind != kKindRecord || rf->inuse < 1 || descRead(db.recfile, &db.n, db.defs) < 0)
    return refuse(db, std::string(name) + ": not a record file, or its description record is damaged");
  if (rf->freehead == 0 && rf->ondisk != rf->inuse)
    return refuse(db, std::string(name) + ": the blocks in use and the file size disagree");
  uint32_t records = rf->inuse - 1;
  db.reclen = rf->blocksize;
  for (int i = 0; i < db.n; i++) {
    btIndexName(base, i, name);
    db.ixfile[i] = openone(name);
    BlockFile* f = bfEntry(db.ixfile[i]);
    if (f == nullptr) return refuse(db, bfOpenError());
    // The index must cover exactly the key its description names.
    if (f->kind != kKindIndex || bfKeyLen(db.ixfile[i]) != db.defs[i].length)
      return refuse(db, std::string(name) + ": not the index the record file describes");
    std::string why = lookat(db.ixfile[i], records);
    if (!why.empty()) return refuse(db, std::string(name) + ": " + why);
  }
  tieRules(db);
  db.curindex = 0;
  db.recbuf.assign(size_t(db.reclen), 0);
  db.currec = 0;
  db.used = true;
  if (!readonly) btJournalStart(db);
  dbs[slot] = std::move(db);
  return slot + 1;
}

}  // namespace

DbHandle btOpen(const char* base) { return openbase(base, false); }

DbHandle btOpenRead(const char* base) { return openbase(base, true); }

const std::string& btOpenError() { return openerror; }

namespace {
bool usejournal = false;
}  // namespace

void btUseJournal(bool on) { usejournal = on; }

void btJournalStart(Database& db) {
  if (!usejournal) return;
  int files[1 + kMaxIndexes];
  int n = allfiles(db, files);
  std::string path = std::string(db.base) + ".jn";
  if (filesys().exists(path.c_str())) filesys().remove(path.c_str());
  db.journal = bfJournalOn(files, n, path.c_str());
}

int btJournalStop(Database& db) {
  if (db.journal < 0) return 1;
  int r = bfJournalOff(db.journal);
  db.journal = -1;
  return r < 0 ? 0 : 1;
}

int btClose(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (btJournalStop(*db) == 0) {
    // The files stay marked and the journal holds what they lack: the
    // next open writes it.  Nothing more is written now.
    int files[1 + kMaxIndexes];
    int n = allfiles(*db, files);
    for (int i = 0; i < n; i++) bfDrop(files[i]);
    *db = Database{};
    return 0;
  }
  // All files synced together first; a file this could not sync is tried
  // again on its own as it is closed.
  int files[1 + kMaxIndexes];
  int n = allfiles(*db, files);
  if (bfSyncMany(files, n) == 0) bfSettle(files, n);
  bool ok = true;
  closefiles(*db, &ok);
  *db = Database{};
  return ok ? 1 : 0;
}

static int syncfiles(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  int files[1 + kMaxIndexes];
  int n = allfiles(*db, files);
  return bfSyncMany(files, n) < 0 ? 0 : 1;
}

int btSettleHeaders() { return bfSettleAll() == 0 ? 1 : 0; }

bool btCheckpointPending() { return bfJournalDirty(); }

int btSettle() {
  bool ok = bfSettleAll() == 0;
  if (bfJournalSettleAll() < 0) ok = false;
  return ok ? 1 : 0;
}

int32_t btCount(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  uint32_t c = bfCount(db->recfile);
  return c < 1 ? 0 : int32_t(c - 1);
}

static int addrecord(DbHandle h, const void* record) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  const uint8_t* rec = static_cast<const uint8_t*>(record);
  RecNum remember = db->currec;
  // Every file will be written: their flags are set together first.
  int files[1 + kMaxIndexes];
  if (bfMarkMany(files, allfiles(*db, files)) < 0) return 0;
  if (reserveinserts(*db, nullptr) < 0) return 0;
  int64_t r = bfAlloc(db->recfile);
  if (r < 0) return 0;
  if (bfWrite(db->recfile, uint32_t(r), rec) == 0) {
    takeback(*db, uint32_t(r));
    return 0;
  }
  int order[kMaxIndexes];
  int n = indexorder(*db, order);
  for (int k = 0; k < n; k++) {
    int i = order[k];
    int64_t got = tieInsert(*db, i, rec, uint32_t(r));
    if (got == r) continue;
    if (got > 0) errnum = ERR_DUPKEY;
    // Take back exactly the entries this add made.
    for (int d = 0; d < k; d++) {
      int j = order[d];
      btKey(*db, j, rec, keybuf);
      if (btLocate(h, j, reinterpret_cast<const char*>(keybuf), RecNum(r)) == r)
        ixDelete(db->ixfile[j], nullptr);
    }
    takeback(*db, uint32_t(r));
    btGoto(h, remember);
    return 0;
  }
  std::memcpy(db->recbuf.data(), rec, size_t(db->reclen));
  db->currec = RecNum(r);
  boundpending(*db);
  return 1;
}

static int updaterecord(DbHandle h, const void* record) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (db->currec == 0) {
    errnum = ERR_NOTONFILE;
    return 0;
  }
  const uint8_t* rec = static_cast<const uint8_t*>(record);
  RecNum q = db->currec;
  int order[kMaxIndexes];
  int n = indexorder(*db, order);
  uint8_t newkey[kMaxIndexes][kMaxKeyLen + 1];
  // The removed entries exactly, serial included, to put them back.
  uint8_t oldentry[kMaxIndexes][kMaxKeyLen + 1];
  bool changed[kMaxIndexes] = {};
  int removed = 0;   // order positions whose old entry is gone
  int inserted = 0;  // order positions whose new key is in

  auto undo = [&]() {
    for (int k = 0; k < inserted; k++) {
      int i = order[k];
      if (!changed[i]) continue;
      if (btLocate(h, i, reinterpret_cast<const char*>(newkey[i]), q) == q)
        ixDelete(db->ixfile[i], nullptr);
    }
    for (int k = 0; k < removed; k++) {
      int i = order[k];
      if (changed[i]) ixInsertExact(db->ixfile[i], oldentry[i], uint32_t(q));
    }
    btGoto(h, q);
    return 0;
  };

  uint8_t oldkey[kMaxIndexes][kMaxKeyLen + 1];
  // The record file and the indexes whose key changes will be written:
  // their flags are set together first.
  int files[1 + kMaxIndexes] = {db->recfile};
  int nfiles = 1;
  for (int i = 0; i < db->n; i++) {
    btKey(*db, i, rec, newkey[i]);
    btKey(*db, i, db->recbuf.data(), oldkey[i]);
    changed[i] = std::strcmp(reinterpret_cast<char*>(newkey[i]),
                             reinterpret_cast<char*>(oldkey[i])) != 0 ||
                 tieChanged(*db, i, db->recbuf.data(), rec);
    if (changed[i]) files[nfiles++] = db->ixfile[i];
  }
  if (bfMarkMany(files, nfiles) < 0) return 0;
  if (reserveinserts(*db, changed) < 0) return 0;

  for (int k = 0; k < n; k++) {
    int i = order[k];
    if (!changed[i]) {
      removed = k + 1;
      continue;
    }
    if (btLocate(h, i, reinterpret_cast<const char*>(oldkey[i]), q) != q) return undo();
    std::memcpy(oldentry[i], bfEntry(db->ixfile[i])->curkey, sizeof oldentry[i]);
    if (ixDelete(db->ixfile[i], nullptr) != q) return undo();
    removed = k + 1;
  }
  for (int k = 0; k < n; k++) {
    int i = order[k];
    if (changed[i]) {
      int64_t got = tieInsert(*db, i, rec, uint32_t(q));
      if (got != q) {
        if (got > 0) errnum = ERR_DUPKEY;
        return undo();
      }
    }
    inserted = k + 1;
  }
  // The record buffer holds what the file holds (read or written by the
  // last move or change), so only the changed bytes go out.
  if (bfWriteChange(db->recfile, uint32_t(q), db->recbuf.data(), rec) == 0) {
    // A short write may have left part of the new record: the old bytes go
    // back first, so the record matches the keys the undo restores.  What
    // the block holds when even that fails is not known: the undo reads it
    // again.
    const int reason = errnum;
    bfWriteChange(db->recfile, uint32_t(q), rec, db->recbuf.data());
    errnum = reason;
    db->currec = 0;
    return undo();
  }
  std::memcpy(db->recbuf.data(), rec, size_t(db->reclen));
  boundpending(*db);
  return 1;
}

static int deleterecord(DbHandle h) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (db->currec == 0) {
    errnum = ERR_NOTONFILE;
    return 0;
  }
  RecNum q = db->currec;
  for (int i = 0; i < db->n; i++) {
    btKey(*db, i, db->recbuf.data(), keybuf);
    if (btLocate(h, i, reinterpret_cast<const char*>(keybuf), q) != q) return 0;
  }
  // Every file will be written: their flags are set together first.
  int files[1 + kMaxIndexes];
  if (bfMarkMany(files, allfiles(*db, files)) < 0) return 0;
  for (int i = 0; i < db->n; i++)
    if (ixDelete(db->ixfile[i], nullptr) != q) return 0;
  if (bfFree(db->recfile, uint32_t(q)) < 0) return 0;
  // The buffer still holds the deleted record: its successor becomes current.
  std::vector<uint8_t> old = db->recbuf;
  btFind(h, old.data());
  boundpending(*db);
  return 1;
}

int btFind(DbHandle h, void* record) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  // A copy: record may be the buffer clearcurrent empties.
  const uint8_t* in = static_cast<const uint8_t*>(record);
  const std::vector<uint8_t> want(in, in + db->reclen);
  clearcurrent(*db);
  int64_t r = tieSeek(*db, db->curindex, want.data());
  return makecurrent(*db, r, record);
}

int btFindExact(DbHandle h, void* record) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  RecNum previous = db->currec;
  btKey(*db, db->curindex, static_cast<uint8_t*>(record), keybuf);
  int64_t r = ixFind(db->ixfile[db->curindex], keybuf);
  if (r <= 0) {
    btGoto(h, previous);
    return 0;
  }
  return makecurrent(*db, r, record);
}

int btFirst(DbHandle h, void* buffer) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  int64_t r = ixFirst(db->ixfile[db->curindex], nullptr);
  status = BT_AT_FIRST;
  return makecurrent(*db, r, buffer);
}

int btLast(DbHandle h, void* buffer) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  int64_t r = ixLast(db->ixfile[db->curindex], nullptr);
  status = BT_AT_LAST;
  return makecurrent(*db, r, buffer);
}

int btNext(DbHandle h, void* buffer) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (db->currec == 0) return btFirst(h, buffer);
  int64_t r = ixNext(db->ixfile[db->curindex], nullptr);
  status = r == db->currec ? BT_AT_LAST : BT_MOVED;
  return makecurrent(*db, r, buffer);
}

int btPrev(DbHandle h, void* buffer) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (db->currec == 0) return btFirst(h, buffer);
  int64_t r = ixPrev(db->ixfile[db->curindex], nullptr);
  status = r == db->currec ? BT_AT_FIRST : BT_MOVED;
  return makecurrent(*db, r, buffer);
}

int btStatus() { return status; }

RecNum btCurrent(DbHandle h, void* buffer) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (buffer != nullptr) std::memcpy(buffer, db->recbuf.data(), size_t(db->reclen));
  return db->currec;
}

int btGoto(DbHandle h, RecNum r) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (r > 1) {
    if (r != db->currec) {
      if (bfRead(db->recfile, uint32_t(r), db->recbuf.data()) == 0) {
        clearcurrent(*db);
        return 0;
      }
      db->currec = r;
    }
    uint8_t key[kMaxKeyLen + 1];
    btKey(*db, db->curindex, db->recbuf.data(), key);
    if (btLocate(h, db->curindex, reinterpret_cast<const char*>(key), r) == r) return 1;
  }
  clearcurrent(*db);
  return 0;
}

int btSetIndex(DbHandle h, int i) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (i < 0 || i >= db->n) return 0;
  db->curindex = i;
  return btGoto(h, db->currec);
}

RecNum btLocate(DbHandle h, int i, const char* key, RecNum r) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  if (i < 0 || i >= db->n) return 0;
  uint8_t k[kMaxKeyLen + 1] = {};
  std::memcpy(k, key, strnlen(key, size_t(db->defs[i].length)));
  if (r == 0) {
    int64_t got = ixFind(db->ixfile[i], k);
    return got > 0 ? RecNum(got) : 0;
  }
  return ixFindPair(db->ixfile[i], k, uint32_t(r)) == r ? r : 0;
}

int btRecLen(DbHandle h) {
  Database* db = btEntry(h);
  return db == nullptr ? -1 : db->reclen;
}

int btKeyDefs(DbHandle h, KeyDef* defs) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  for (int i = 0; i < db->n; i++) defs[i] = db->defs[i];
  return db->n;
}

void btAbandonAll() {
  usejournal = false;
  for (Database& db : dbs) db = Database{};
  status = BT_AT_FIRST;
  bfAbandonAll();
}

namespace {

// What a change reports, with errnum saying why when it failed (0): the
// file layer's error, the code the engine set where it refused the change,
// or, when neither was set, damage the engine met in the files.  errnum is
// cleared before each change, so a number left by an earlier failure never
// stands for this one.
int told(int r) {
  if (r == 0 && errnum == 0) errnum = ERR_DAMAGED;
  return r;
}

}  // namespace

int btSync(DbHandle h) {
  errnum = 0;
  return told(syncfiles(h));
}

int btAdd(DbHandle h, const void* record) {
  errnum = 0;
  return told(addrecord(h, record));
}

int btUpdate(DbHandle h, const void* record) {
  errnum = 0;
  return told(updaterecord(h, record));
}

int btDelete(DbHandle h) {
  errnum = 0;
  return told(deleterecord(h));
}

}  // namespace vx
