// The table of open databases, shared by the database handles, creation
// and the integrity check.  Owned by database.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/database.h"

namespace vx {

struct Database {
  bool used = false;
  char base[kMaxKeyLen * 4] = {};  // base name, at most 60 characters
  int recfile = -1;
  int ixfile[kMaxIndexes] = {-1, -1, -1, -1, -1};
  int n = 0;
  KeyDef defs[kMaxIndexes] = {};
  int curindex = 0;
  RecNum currec = 0;
  int reclen = 0;
  std::vector<uint8_t> recbuf;
  int journal = -1;  // the journal group of its files, -1 when written directly
  // Index i's equal keys follow the text of tielen[i] bytes at the key's
  // offset (0: the order they were added in); see btTieOrder.
  int tielen[kMaxIndexes] = {};
};

// Sets db.tielen from the rules btTieOrder gave, for an open database.
void tieRules(Database& db);
// Whether the change from oldrec to newrec moves the record within its run
// of index i (the text under the rule differs), though the key may not.
bool tieChanged(const Database& db, int i, const uint8_t* oldrec, const uint8_t* newrec);
// Inserts the key of rec for record r into index i, among its equal keys
// in the order of their text.  Results as ixInsert; the cursor rests on
// the new entry.
int64_t tieInsert(Database& db, int i, const uint8_t* rec, uint32_t r);
// ixSeek of rec's key in index i, then along the equal keys to the first
// whose text is not below rec's (past them: the next key, else the last).
// The record number, 0 for an empty index, -1.
int64_t tieSeek(Database& db, int i, const uint8_t* rec);

// Puts the files of an open database under a new journal, base + ".jn"
// (any old file there removed first); where that fails they stay written
// directly.
void btJournalStart(Database& db);
// Checkpoints and removes the journal; the files are written directly
// after.  1, or 0 when the checkpoint failed (the journal file is kept).
int btJournalStop(Database& db);

constexpr int kBaseMax = 60;  // leaves room for ".nx4" in a 64-byte path

// The entry of an open database, or nullptr for a bad handle.
Database* btEntry(DbHandle h);

// Key i of record into key (21 bytes): zeros, the key field, a zero.
void btKey(const Database& db, int i, const uint8_t* record, uint8_t* key);

// The file name of index i: base + ".nx" + i, into out (65 bytes).
void btIndexName(const char* base, int i, char* out);

// Reads the description record of an open record file into n and defs,
// checking it against the record length.  0, or -1 when it cannot be read
// or is damaged (indexes not 1..5, a key outside the record).
int descRead(int recfile, int* n, KeyDef* defs);
// Writes the description record (n, the pairs, zeros) as record 1.
// 0, or -1.
int descWrite(int recfile, int n, const KeyDef* defs);

// Closes every database and file without syncing, as if the process had
// ended.  For tests.
void btAbandonAll();

}  // namespace vx
