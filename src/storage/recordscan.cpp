// The defensive record-file reader (see recordscan.h).  Every number read
// from the file is checked before it is used as a size or an offset.
#include "storage/recordscan.h"

#include <algorithm>
#include <cstring>

#include "platform/fileio.h"

namespace vx {

namespace {

// Reads a record file by its size and bytes alone, so that one with a stale header can still be
// scanned. rsOpen measures the file and takes a record length from a plausible header, or
// rsSetLength supplies one; either way cut derives blocks and tail, which rsBlock then uses to
// class and place each read. The remaining functions judge single blocks and index headers without
// needing a scan.
constexpr int kMinRecLen = descsize(1);

void cut(RecordScan* s) {
  s->blocks = 0;
  s->tail = 0;
  if (s->reclen < kMinRecLen || s->size <= kHeaderSize) return;
  uint64_t body = uint64_t(s->size - kHeaderSize);
  // With 100-byte records, a file of 400 bytes has a body of 243 after the 157-byte header: 2
  // whole blocks and a tail of 43.
  uint64_t whole = body / uint64_t(s->reclen);
  // Record numbers are 32-bit; a larger file is cut at the largest number.
  s->blocks = uint32_t(std::min<uint64_t>(whole, 0xFFFFFFFEu));
  // When the count was capped, the bytes after the last block are more records, not a cut one. The
  // cap also keeps blocks + 1 in rsBlock from wrapping to 0.
  s->tail = whole > s->blocks ? 0 : uint32_t(body % uint64_t(s->reclen));
}

}  // namespace

int rsOpen(const char* path, RecordScan* s) {
  *s = RecordScan{};
  s->fd = filesys().openread(path);
  if (s->fd < 0) return 0;
  s->size = filesys().size(s->fd);
  if (s->size < 0) {
    rsClose(s);
    return 0;
  }
  long got = filesys().readat(s->fd, 0, &s->header, sizeof s->header);
  s->headerread = got == long(sizeof s->header);
  // A short read may have filled part of the header, so it is cleared.
  if (!s->headerread) std::memset(&s->header, 0, sizeof s->header);
  const FileHeader& h = s->header;
  if (s->headerread && h.kind == kKindRecord && h.blocksize == h.keylen && h.blocksize >= kMinRecLen)
    s->reclen = h.blocksize;
  cut(s);
  return 1;
}

int rsSetLength(RecordScan* s, int reclen) {
  if (reclen < kMinRecLen) return 0;
  s->reclen = reclen;
  cut(s);
  return 1;
}

RsBlock rsBlock(RecordScan* s, uint32_t n, std::vector<uint8_t>* out) {
  // Zeroing first gives a cut block its zero padding, and clears what an earlier call left in the
  // buffer.
  out->assign(size_t(std::max(s->reclen, 0)), 0);
  if (s->fd < 0 || s->reclen <= 0 || n == 0) return RsBlock::Missing;
  size_t want;
  RsBlock kind;
  if (n <= s->blocks) {
    want = size_t(s->reclen);
    kind = RsBlock::Whole;
  } else if (n == s->blocks + 1 && s->tail > 0) {
    want = s->tail;
    kind = RsBlock::Cut;
  } else {
    return RsBlock::Missing;
  }
  // The product is taken in 64 bits because block number times record length can exceed 32.
  uint64_t at = uint64_t(kHeaderSize) + uint64_t(n - 1) * uint64_t(s->reclen);
  long got = filesys().readat(s->fd, at, out->data(), want);
  if (got < 0) return RsBlock::Unreadable;
  // The file may have shrunk since it was measured: what is missing is cut.
  if (size_t(got) < want) kind = RsBlock::Cut;
  return kind;
}

void rsClose(RecordScan* s) {
  if (s->fd >= 0) filesys().close(s->fd);
  s->fd = -1;
}

bool rsFreeShaped(const uint8_t* block, int len) {
  for (int i = 4; i < len; i++)
    if (block[i] != 0) return false;
  return true;
}

int rsDescription(const uint8_t* block, int reclen, int* n, KeyDef* defs) {
  if (reclen < kMinRecLen) return 0;
  int count = get16le(block);
  if (count < 1 || count > kMaxIndexes || reclen < descsize(count)) return 0;
  for (int i = 0; i < count; i++) {
    // The cast turns stored values from 0x8000 up negative, so the check below rejects them.
    int off = int16_t(get16le(block + descoffset(i)));
    int len = int16_t(get16le(block + desclength(i)));
    if (off < 0 || len < 1 || len > kMaxKeyLen || off + len > reclen) return 0;
    defs[i] = KeyDef{int16_t(off), int16_t(len)};
  }
  *n = count;
  return 1;
}

int rsIndexHeader(const char* path, FileHeader* h) {
  int fd = filesys().openread(path);
  if (fd < 0) return 0;
  FileHeader got;
  long n = filesys().readat(fd, 0, &got, sizeof got);
  filesys().close(fd);
  if (n != long(sizeof got)) return 0;
  // With duplicates the stored key length includes the serial, so at least one byte of real key
  // must remain.
  int minlen = got.dupflag != 0 ? kSerialLen + 1 : 1;
  if (got.kind != kKindIndex || got.keylen < minlen || got.keylen > kKeyMax ||
      got.blocksize != nodeblocksize(got.keylen))
    return 0;
  *h = got;
  return 1;
}

}  // namespace vx
