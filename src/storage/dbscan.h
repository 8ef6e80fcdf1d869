// What a search through every field of a database stands on: reading all
// its records in file order with large reads, and walking the current
// index without reading records.
//
// A search reads the whole record file once (a few megabytes at a time,
// through the block files, so changes not yet in the file are seen) and
// keeps the numbers of the records that hold the text; then the walk of
// the current index from the current record picks the first of those in
// index order.  A search that finds nothing never walks the index.
#pragma once

#include <cstdint>
#include <functional>

#include "storage/database.h"

namespace vx {

// Calls each(r, bytes) for every block r of the record file from 2 on, in
// file order, with the record length's bytes of it.  Free blocks are
// passed too (zero from byte 4 on, their first 4 bytes a link), since the
// record file does not say which blocks are in use: a caller that finds
// something in a block takes it only when an index holds the record
// (btWalk does).  each returns false to stop the scan.
// Returns 1 when the scan ended (at the last block or where each stopped
// it); 0 when a read failed (errnum set); -1 for a bad handle.  The
// current record and the cursors are not touched.
int btScan(DbHandle h, const std::function<bool(RecNum r, const uint8_t* bytes)>& each);

// Walks the current index from the entry after the current record (from
// the first entry when there is none), wrapping round from the last entry
// to the first, up to the current record, and calls take(r) with the
// record number of each entry.  The first r take accepts becomes the
// current record and is returned.  Returns 0 when take accepted none (the
// current record is then as before); -1 for a bad handle, a damaged index
// or a failed read (the current record is found again where it can be).
// REQUIRES: take does not use the database.
RecNum btWalk(DbHandle h, const std::function<bool(RecNum r)>& take);

}  // namespace vx
