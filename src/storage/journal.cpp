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

// Both values are stored in every record, so changing one makes jnRead stop at records written
// with the old value.
constexpr uint8_t kKindWrite = 1;
constexpr uint8_t kKindCommit = 2;
// A journal larger than this is not read: no sync of ours writes so much.
constexpr uint64_t kJournalReadMax = uint64_t(1) << 30;

// The CRC of a record: the generation, the head up to its CRC, the data.
uint32_t recordcrc(uint64_t generation, const JournalHead& h, const uint8_t* data) {
  uint32_t crc = jnCrc(0, &generation, sizeof generation);
  crc = jnCrc(crc, &h, kJournalHeadCovers);
  return jnCrc(crc, data, h.length);
}

void header(uint8_t* out, uint64_t generation) {
  JournalHeader h{};
  std::memcpy(h.magic, "VXJN", 4);
  h.version = 1;
  h.generation = generation;
  h.crc = jnCrc(0, &h, kJournalCrcCovers);
  std::memcpy(out, &h, kJournalHeader);
}

// Appends one record to buf.
void record(std::vector<uint8_t>& buf, uint64_t generation, uint8_t kind, int slot,
            uint64_t where, const uint8_t* data, uint32_t length) {
  JournalHead h{};
  std::memcpy(h.magic, "VXJR", 4);
  h.kind = kind;
  h.slot = uint8_t(slot);
  h.length = length;
  h.where = where;
  h.crc = recordcrc(generation, h, data);
  const uint8_t* hb = reinterpret_cast<const uint8_t*>(&h);
  buf.insert(buf.end(), hb, hb + kJournalHead);
  buf.insert(buf.end(), data, data + length);
}

// The record at `at` of a journal of that generation, when it checks: its
// head into *h, and its size with the data; else 0.
size_t checks(const std::vector<uint8_t>& all, size_t at, uint64_t generation, JournalHead* h) {
  if (at > all.size() || all.size() - at < size_t(kJournalHead)) return 0;
  std::memcpy(h, &all[at], kJournalHead);
  if (std::memcmp(h->magic, "VXJR", 4) != 0) return 0;
  if (h->length > kJournalMaxWrite || all.size() - at - kJournalHead < h->length) return 0;
  if (recordcrc(generation, *h, &all[at + kJournalHead]) != h->crc) return 0;
  bool write = h->kind == kKindWrite && h->slot < kJournalSlots && h->length > 0;
  bool commit = h->kind == kKindCommit && h->length == 0;
  return write || commit ? size_t(kJournalHead) + h->length : 0;
}

// Reads whole transactions from `at` on, appending their writes to *writes
// and counting them in *count, up to the first record that does not check
// or the end (its offset into *stop when not null).  Returns where the last
// whole transaction ended.
size_t transactions(const std::vector<uint8_t>& all, size_t at, uint64_t generation,
                    std::vector<JournalWrite>* writes, int* count, size_t* stop = nullptr) {
  std::vector<JournalWrite> open;
  JournalHead h;
  while (size_t n = checks(all, at, generation, &h)) {
    if (h.kind == kKindWrite) {
      JournalWrite w;
      w.slot = h.slot;
      w.offset = h.where;
      w.data.assign(&all[at + kJournalHead], &all[at + n]);
      open.push_back(std::move(w));
    } else if (h.where == open.size()) {
      for (JournalWrite& w : open) writes->push_back(std::move(w));
      open.clear();
      ++*count;
    } else {
      break;  // a commit that does not count the writes before it
    }
    at += n;
  }
  if (stop != nullptr) *stop = at;
  // A transaction without its commit is not part of the journal.
  size_t dropped = 0;
  for (const JournalWrite& w : open) dropped += kJournalHead + w.data.size();
  return at - dropped;
}

// Where, from `from` on, a whole transaction (its writes and the commit
// counting them, one after another, all checking) begins; npos for none.
size_t wholeafter(const std::vector<uint8_t>& all, size_t from, uint64_t generation) {
  for (size_t at = from; at + kJournalHead <= all.size(); ++at) {
    if (std::memcmp(&all[at], "VXJR", 4) != 0) continue;
    std::vector<JournalWrite> ignored;
    int n = 0;
    transactions(all, at, generation, &ignored, &n);
    if (n > 0) return at;
  }
  return std::string::npos;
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
    const uint32_t lo = crc ^ get32le(p), hi = get32le(p + 4);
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
    // The clean-up calls below may overwrite errnum, so the cause of the failure is kept across
    // them.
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

// Gathers the whole transaction in one buffer and writes it at j.end. The end moves only after the
// flush succeeds, so a commit after a failed one writes over the same place.
int jnCommit(Journal& j, const std::vector<JournalWrite>& writes) {
  std::vector<uint8_t> buf;
  // Starts with the commit record's head: writes of 100 and 1024 bytes need 24 + 124 + 1048 = 1196
  // bytes.
  size_t total = kJournalHead;
  for (const JournalWrite& w : writes) total += kJournalHead + w.data.size();
  buf.reserve(total);
  for (const JournalWrite& w : writes)
    record(buf, j.generation, kKindWrite, w.slot, w.offset, w.data.data(), uint32_t(w.data.size()));
  // The offset field carries the number of writes here, which jnRead compares with the writes it
  // has gathered.
  record(buf, j.generation, kKindCommit, 0, writes.size(), nullptr, 0);
  long r = filesys().writeat(j.fd, j.end, buf.data(), buf.size());
  if (r != long(buf.size())) {
    // A short write is not an error to the call and sets no cause, so one is supplied.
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

// Every step is tried even after an earlier one fails, and any failure makes the result -1.
int jnRemove(Journal& j) {
  int r = filesys().close(j.fd);
  j.fd = -1;
  if (filesys().remove(j.path.c_str()) < 0) r = -1;
  if (filesys().syncdir(j.path.c_str()) < 0) r = -1;
  return r < 0 ? -1 : 0;
}

void jnDrop(Journal& j) {
  // A group that was never used has fd -1, and jgAbandonAll passes those too.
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
  JournalHeader h;
  if (all.size() < size_t(kJournalHeader)) return 0;
  std::memcpy(&h, all.data(), kJournalHeader);
  if (std::memcmp(h.magic, "VXJN", 4) != 0 || h.version != 1 || h.crc != jnCrc(0, &h, kJournalCrcCovers))
    return 0;
  out->readable = true;
  size_t stop = 0;
  size_t end = transactions(all, kJournalHeader, h.generation, &out->writes, &out->transactions, &stop);
  // What follows the last whole transaction: a torn tail, unless whole
  // transactions of this generation follow the record that does not check.
  size_t at = end;
  JournalHead bad;
  while (at < all.size()) {
    size_t next = wholeafter(all, at + 1, h.generation);
    if (next == std::string::npos) break;
    at = transactions(all, next, h.generation, &out->laterwrites, &out->later);
  }
  if (out->later > 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "damaged: the record at byte %zu %s, but %d later transaction%s of its "
                  "generation check%s out",
                  stop, checks(all, stop, h.generation, &bad) ? "is out of place" : "fails its check",
                  out->later, out->later == 1 ? "" : "s", out->later == 1 ? "s" : "");
    out->damage = buf;
  }
  return 0;
}

}  // namespace vx
