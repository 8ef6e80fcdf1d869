// The description record: record 1 of a record file, telling which
// indexes exist and which bytes of a record each covers (layout in
// format.h).
#include <cstring>
#include <vector>

#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/format.h"

namespace vx {

// Converts between the description record and KeyDef pairs, each number taking 16 bits. Both
// functions size their buffer from the file's block size and move the whole block. descRead checks
// the count before touching any pair and sets *n only once all pairs pass; on -1, defs may already
// be partly filled.
int descRead(int recfile, int* n, KeyDef* defs) {
  int reclen = bfBlockSize(recfile);
  if (reclen < descsize(1)) return -1;
  std::vector<uint8_t> buf(static_cast<size_t>(reclen));
  if (bfRead(recfile, 1, buf.data()) == 0) return -1;
  int count = get16le(buf.data());
  if (count < 1 || count > kMaxIndexes || reclen < descsize(count)) return -1;
  for (int i = 0; i < count; i++) {
    int off = int16_t(get16le(buf.data() + descoffset(i)));
    int len = int16_t(get16le(buf.data() + desclength(i)));
    // With reclen 100, offset 90 and length 10 pass (sum 100), but length 11 fails.
    if (off < 0 || len < 1 || len > kMaxKeyLen || off + len > reclen) return -1;
    defs[i].offset = int16_t(off);
    defs[i].length = int16_t(len);
  }
  *n = count;
  return 0;
}

int descWrite(int recfile, int n, const KeyDef* defs) {
  int reclen = bfBlockSize(recfile);
  if (reclen < descsize(n)) return -1;
  std::vector<uint8_t> buf(static_cast<size_t>(reclen), 0);
  put16le(buf.data(), uint16_t(n));
  for (int i = 0; i < n; i++) {
    put16le(buf.data() + descoffset(i), uint16_t(defs[i].offset));
    put16le(buf.data() + desclength(i), uint16_t(defs[i].length));
  }
  return bfWrite(recfile, 1, buf.data()) == 0 ? -1 : 0;
}

}  // namespace vx
