// The redo journal's file (see journal.h).
#include "storage/journal.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/format.h"

namespace vx {

namespace {

constexpr uint8_t kKindWrite = 1;
constexpr uint8_t kKindCommit = 2;
// A journal larger than this is not read: no sync of ours writes so much.
constexpr uint64_t kJournalReadMax = uint64_t(1) << 30;

void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; i++) p[i] = uint8_t(v >> (8 * i));
}

uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void header(uint8_t* h, uint64_t generation) {
  std::memset(h, 0, kJournalHeader);
  std::memcpy(h, "VXJN", 4);
  h[4] = 1;
  put64(h + 8, generation);
  put32(h + 24, jnCrc(0, h, 24));
}

// Appends one record to buf.
void record(std::vector<uint8_t>& buf, uint64_t generation, uint8_t kind, int slot,
            uint64_t offset, const uint8_t* data, uint32_t length) {
  uint8_t head[kJournalHead] = {};
  std::memcpy(head, "VXJR", 4);
  head[4] = kind;
  head[5] = uint8_t(slot);
  put32(head + 8, length);
  put64(head + 12, offset);
  uint8_t gen[8];
  put64(gen, generation);
  uint32_t crc = jnCrc(0, gen, 8);
  crc = jnCrc(crc, head, 20);
  crc = jnCrc(crc, data, length);
  put32(head + 20, crc);
  buf.insert(buf.end(), head, head + kJournalHead);
  buf.insert(buf.end(), data, data + length);
}

}  // namespace

uint32_t jnCrc(uint32_t crc, const void* data, size_t n) {
  // Eight bytes a step through eight tables ("slicing by 8"): every sync
  // passes its whole transaction through here, an import some megabytes
  // a batch.  Table k gives the CRC of a byte followed by k zero bytes.
  static const std::array<std::array<uint32_t, 256>, 8> table = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; i++)
      for (int k = 1; k < 8; k++) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  const uint8_t* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = crc ^ get32(p), hi = get32(p + 4);
    crc = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
          table[3][hi & 0xFF] ^ table[2][(hi >> 8) & 0xFF] ^ table[1][(hi >> 16) & 0xFF] ^ table[0][hi >> 24];
  }
  for (; n > 0; n--, p++) crc = table[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

int jnCreate(Journal& j, const char* path) {
  int fd = filesys().open(path, true);
  if (fd < 0) return -1;
  uint8_t h[kJournalHeader];
  header(h, 1);
  if (filesys().writeat(fd, 0, h, kJournalHeader) != kJournalHeader || filesys().sync(fd) < 0 ||
      filesys().syncdir(path) < 0) {
    int keep = errnum;
    filesys().close(fd);
    filesys().remove(path);
    errnum = keep;
    return -1;
  }
  j.fd = fd;
  j.path = path;
  j.generation = 1;
  j.end = kJournalHeader;
  return 0;
}

int jnCommit(Journal& j, const std::vector<JournalWrite>& writes) {
  std::vector<uint8_t> buf;
  size_t total = kJournalHead;
  for (const JournalWrite& w : writes) total += kJournalHead + w.data.size();
  buf.reserve(total);
  for (const JournalWrite& w : writes)
    record(buf, j.generation, kKindWrite, w.slot, w.offset, w.data.data(), uint32_t(w.data.size()));
  record(buf, j.generation, kKindCommit, 0, writes.size(), nullptr, 0);
  long r = filesys().writeat(j.fd, j.end, buf.data(), buf.size());
  if (r != long(buf.size())) {
    if (r >= 0) errnum = ENOSPC;
    return -1;
  }
  if (filesys().sync(j.fd) < 0) return -1;
  j.end += buf.size();
  return 0;
}

int jnReset(Journal& j) {
  uint8_t h[kJournalHeader];
  header(h, j.generation + 1);
  // Flushed before any record of the new generation overwrites an old
  // one: an old header over partly overwritten records would replay old
  // commits over the newer files.  A failed flush leaves the new
  // generation in place; the next commit's flush carries the header.
  long w = filesys().writeat(j.fd, 0, h, kJournalHeader);
  j.generation++;
  j.end = kJournalHeader;
  if (w != kJournalHeader || filesys().sync(j.fd) < 0) return -1;
  return 0;
}

int jnRemove(Journal& j) {
  int r = filesys().close(j.fd);
  j.fd = -1;
  if (filesys().remove(j.path.c_str()) < 0) r = -1;
  if (filesys().syncdir(j.path.c_str()) < 0) r = -1;
  return r < 0 ? -1 : 0;
}

void jnDrop(Journal& j) {
  if (j.fd >= 0) filesys().close(j.fd);
  j.fd = -1;
}

int jnRead(const char* path, JournalContents* out, std::string* why) {
  *out = JournalContents{};
  if (!filesys().exists(path)) return 0;
  out->present = true;
  int fd = filesys().openread(path);
  if (fd < 0) {
    *why = std::string(path) + ": " + std::strerror(errnum);
    return -1;
  }
  int64_t size = filesys().size(fd);
  if (size < 0 || uint64_t(size) > kJournalReadMax) {
    *why = std::string(path) + ": " + (size < 0 ? std::strerror(errnum) : "too large to be a journal");
    filesys().close(fd);
    return -1;
  }
  std::vector<uint8_t> all(static_cast<size_t>(size));
  long got = size == 0 ? 0 : filesys().readat(fd, 0, all.data(), all.size());
  filesys().close(fd);
  if (got != size) {
    *why = std::string(path) + ": " + (got < 0 ? std::strerror(errnum) : "could not be read whole");
    return -1;
  }
  if (all.size() < size_t(kJournalHeader) || std::memcmp(all.data(), "VXJN", 4) != 0 ||
      all[4] != 1 || get32(&all[24]) != jnCrc(0, all.data(), 24))
    return 0;
  out->readable = true;
  uint64_t generation = get64(&all[8]);
  uint8_t gen[8];
  put64(gen, generation);
  std::vector<JournalWrite> open;
  size_t at = kJournalHeader;
  while (all.size() - at >= size_t(kJournalHead)) {
    const uint8_t* h = &all[at];
    if (std::memcmp(h, "VXJR", 4) != 0) break;
    uint32_t length = get32(h + 8);
    if (length > kJournalMaxWrite || all.size() - at - kJournalHead < length) break;
    uint32_t crc = jnCrc(jnCrc(jnCrc(0, gen, 8), h, 20), h + kJournalHead, length);
    if (crc != get32(h + 20)) break;
    uint64_t offset = get64(h + 12);
    if (h[4] == kKindWrite && h[5] < kJournalSlots && length > 0) {
      JournalWrite w;
      w.slot = h[5];
      w.offset = offset;
      w.data.assign(h + kJournalHead, h + kJournalHead + length);
      open.push_back(std::move(w));
    } else if (h[4] == kKindCommit && length == 0 && offset == open.size()) {
      for (JournalWrite& w : open) out->writes.push_back(std::move(w));
      open.clear();
      out->transactions++;
    } else {
      break;
    }
    at += kJournalHead + length;
  }
  return 0;
}

}  // namespace vx
