// Index operations on one B-tree index file.
//
// Keys are k bytes (the file's key length) compared as zero-terminated text
// without regard to the case of a-z.  An index that allows duplicates keeps
// a 3-byte big-endian serial after the m = k - 3 compared bytes: equal keys
// are ordered by serial, and a new equal key gets a serial above every
// issued one, so equal keys stay in insertion order.
//
// Each index file carries a cursor (blockfile.h): the node path from the
// root and the current key.  Searches, inserts, first, last, next, prev and
// seek set it; a delete leaves it empty, so a positioning operation must
// come next.  Where an operation takes `out`, it receives the compared part
// of the key it lands on and a terminating zero (room for 21 bytes); out
// may be null.
//
// Results: record numbers (>= 1), 0 for "none", -1 for a failed read or
// write or a damaged node.  All operations but ixSearch and ixInsert return
// 0 at once for an index without keys.
#pragma once

#include <cstdint>

namespace vx {

// Compares at most n bytes of a and b as upper-cased unsigned bytes,
// stopping after a zero byte.  Negative, 0 or positive.
int keycmp(int n, const uint8_t* a, const uint8_t* b);

// The order in which the tree of index file `file` keeps two stored keys
// (serial included): negative when a comes first, 0 when they are the same
// entry's key, positive when b comes first.  nodCheck verifies nodes by it,
// so it must stay the order the searches and inserts below keep.
int ixOrder(int file, const uint8_t* a, const uint8_t* b);

// Looks key up (serial 0 with duplicates), leaving the cursor where the
// search ended.  Returns the record number of an equal key, 0, or -1.
int64_t ixSearch(int file, const uint8_t* key);

// Inserts (key, rec).  Returns rec when inserted; the record number of the
// existing equal key in an index without duplicates (nothing changed); -1
// on failure.  The cursor rests on the key.
int64_t ixInsert(int file, const uint8_t* key, uint32_t rec);

// Inserts key with its serial as given (an entry taken out before, put
// back exactly where it was).  Results as ixInsert.
int64_t ixInsertExact(int file, const uint8_t* key, uint32_t rec);

// With duplicates: gives the n entries whose compared part equals key's,
// in their order, the serials given (ascending, so the order stays), in
// place: no node splits or merges.  Returns 0; -1 when the run does not
// hold n entries, or on failure.  The cursor is left empty.
int ixReserial(int file, const uint8_t* key, const uint32_t* serials, int n);

// Deletes the first key equal to key, or with key null the exact entry
// under the cursor.  Returns its record number, 0 when not found, -1.
int64_t ixDelete(int file, const uint8_t* key);

// The first key equal to key: its record number, 0 if none, -1.
int64_t ixFind(int file, const uint8_t* key);

// rec when the entry (key, rec) exists (the cursor is then on it), else 0
// (failures included).  With duplicates the entry is looked up by the
// serial last seen with rec (BlockFile::serialof) when that one is still
// rec's.  The first lookup in a run of equal keys after an open that does
// not find it so notes the serials of the whole run in one pass; once a
// run has been so filled, an entry not found by its serial is not there.
int64_t ixFindPair(int file, const uint8_t* key, uint32_t rec);

// The first key not less than key, or the last key when all are less.
int64_t ixSeek(int file, const uint8_t* key, uint8_t* out);

int64_t ixFirst(int file, uint8_t* out);
int64_t ixLast(int file, uint8_t* out);
// The key after / before the cursor; at the last / first key that key's
// record again.  Each lands strictly beyond the cursor's key (so a walk
// ends): -1 when the tree offers no such key where it must (damage).
int64_t ixNext(int file, uint8_t* out);
int64_t ixPrev(int file, uint8_t* out);

// A copy of an index cursor.
struct IxPos {
  int depth;
  uint32_t path[10];
  uint8_t curkey[21];
};
void ixSavePos(int file, IxPos* pos);
void ixRestorePos(int file, const IxPos* pos);

}  // namespace vx
