// Scanning the record file and walking an index (see dbscan.h).
#include "storage/dbscan.h"

#include <algorithm>
#include <vector>

#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/index.h"

namespace vx {

namespace {

// Bytes read from the record file at a time: large enough that the reads
// cost little beside the search itself (about 250 company records), small
// enough that what was read is still in the processor's cache when it is
// looked at (larger runs measured slower).
constexpr size_t kScanBytes = size_t(512) << 10;

}  // namespace

int btScan(DbHandle h, const std::function<bool(RecNum r, const uint8_t* bytes)>& each) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  const size_t len = size_t(db->reclen);
  const uint32_t per = uint32_t(std::max<size_t>(1, kScanBytes / len));
  std::vector<uint8_t> buf(size_t(per) * len);
  for (uint32_t first = 2;; first += per) {
    const int64_t got = bfReadRun(db->recfile, first, per, buf.data());
    if (got < 0) return 0;
    if (got == 0) return 1;
    for (int64_t i = 0; i < got; ++i)
      if (!each(RecNum(first + uint32_t(i)), buf.data() + size_t(i) * len)) return 1;
  }
}

RecNum btWalk(DbHandle h, const std::function<bool(RecNum r)>& take) {
  Database* db = btEntry(h);
  if (db == nullptr) return -1;
  const int ix = db->ixfile[db->curindex];
  RecNum start = db->currec;
  // The index's cursor is put on the current record first.
  if (start > 0 && btGoto(h, start) != 1) start = 0;
  const uint32_t keys = bfCount(ix);
  int64_t at = start;  // the record under the cursor
  int64_t r = start > 0 ? ixNext(ix, nullptr) : ixFirst(ix, nullptr);
  bool wrapped = false;
  // Each entry once, and the step back onto the start: a damaged tree
  // cannot keep the walk going.
  for (uint64_t step = 0; step <= uint64_t(keys) + 1; ++step) {
    if (r < 0) break;
    if (r == at) {
      // The cursor stayed on the last entry: round to the first.
      if (start == 0 || wrapped) {
        if (start > 0) btGoto(h, start);
        return 0;
      }
      wrapped = true;
      r = ixFirst(ix, nullptr);
      if (r < 0) break;
    }
    if (r == start) {
      btGoto(h, start);
      return 0;
    }
    if (r > 1 && take(RecNum(r))) {
      if (btGoto(h, RecNum(r)) == 1) return RecNum(r);
      break;
    }
    at = r;
    r = ixNext(ix, nullptr);
  }
  if (start > 0) btGoto(h, start);
  return -1;
}

}  // namespace vx
