// Equal keys in the order of their whole text (see btTieOrder in
// database.h).
//
// A duplicates index orders equal keys by the 3-byte serial after them.
// For an index with a tie rule the serial of a new entry is chosen so that
// it lands among the entries of its run (the entries whose compared part
// equals its key) after every one whose text (up to the rule's length, at
// the key's offset in the record, case of a-z ignored as in the key) is
// not above its own and before the first one whose text is: the walk then
// follows the whole text, and an entry whose text equals an earlier one's
// stays after it, as added.  Serials are chosen between the neighbours'
// with room to spare (kStride apart); where no serial is free between two
// neighbours the whole run is given new serials in place first.  A key
// whose text ends inside the compared part cannot differ from the others
// of its run beyond it: such runs keep the order they were added in.
//
// Serials need only differ within a run; every serial chosen stays at or
// below the file's last issued serial (raised as needed), so an insert
// without the rule still gives a serial above all.
#include <cstring>
#include <vector>

#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/format.h"
#include "storage/index.h"

namespace vx {

namespace {

constexpr uint32_t kStride = 64;

struct Rule {
  int offset, keylen, textlen;
};
std::vector<Rule> rules;

// Whether the key (compared part, zero-terminated) fills all of its length:
// only then can texts of its run differ past it.
bool fullkey(const uint8_t* key, int length) { return std::memchr(key, 0, size_t(length)) == nullptr; }

// Compares the texts of two records under index i's rule.
int textcmp(const Database& db, int i, const uint8_t* a, const uint8_t* b) {
  return keycmp(db.tielen[i], a + db.defs[i].offset, b + db.defs[i].offset);
}

uint32_t serialof(const uint8_t* stored, int cmplen) { return get24(stored + cmplen); }

}  // namespace

void btTieOrder(int offset, int keylen, int textlen) {
  for (Rule& r : rules)
    if (r.offset == offset && r.keylen == keylen) {
      r.textlen = textlen;
      return;
    }
  rules.push_back(Rule{offset, keylen, textlen});
}

void tieRules(Database& db) {
  for (int i = 0; i < db.n; i++) {
    db.tielen[i] = 0;
    if (bfDupFlag(db.ixfile[i]) == 0) continue;
    for (const Rule& r : rules)
      if (r.offset == db.defs[i].offset && r.keylen == db.defs[i].length && r.textlen > r.keylen &&
          db.defs[i].offset + r.textlen <= db.reclen)
        db.tielen[i] = r.textlen;
  }
}

bool tieChanged(const Database& db, int i, const uint8_t* oldrec, const uint8_t* newrec) {
  if (db.tielen[i] == 0) return false;
  const int off = db.defs[i].offset;
  return std::memcmp(oldrec + off, newrec + off, size_t(db.tielen[i])) != 0;
}

int64_t tieInsert(Database& db, int i, const uint8_t* rec, uint32_t r) {
  const int file = db.ixfile[i];
  uint8_t key[kMaxKeyLen + 1];
  btKey(db, i, rec, key);
  const int cmplen = bfKeyLen(file);
  if (db.tielen[i] == 0 || !fullkey(key, cmplen)) return ixInsert(file, key, r);

  // The run: its serials, and where the new entry goes (before entry at).
  std::vector<uint32_t> serials;
  size_t at = std::string::npos;
  std::vector<uint8_t> other(size_t(db.reclen));
  uint8_t out[kMaxKeyLen + 1];
  int64_t got = ixSeek(file, key, out);
  while (got > 0 && keycmp(cmplen, out, key) == 0) {
    const uint8_t* stored = bfEntry(file)->curkey;
    serials.push_back(serialof(stored, cmplen));
    if (at == std::string::npos) {
      if (bfRead(db.recfile, uint32_t(got), other.data()) == 0) return -1;
      if (textcmp(db, i, other.data(), rec) > 0) at = serials.size() - 1;
    }
    uint8_t was[kMaxKeyLen + 1];
    std::memcpy(was, stored, sizeof was);
    got = ixNext(file, out);
    if (got > 0 && std::memcmp(bfEntry(file)->curkey, was, size_t(cmplen + kSerialLen)) == 0) break;
  }
  if (got < 0) return -1;
  if (serials.empty()) return ixInsert(file, key, r);
  if (at == std::string::npos) at = serials.size();

  BlockFile* f = bfEntry(file);
  auto place = [&](uint32_t serial) {
    if (serial > f->lastserial) f->lastserial = serial;
    put24(key + cmplen, serial);
    return ixInsertExact(file, key, r);
  };
  const bool first = at == 0, last = at == serials.size();
  const uint64_t below = first ? 0 : serials[at - 1];
  const uint64_t above = last ? uint64_t(kMaxNum24) + 1 : serials[at];
  // The lowest serial free for it: above the one before, or 0 at the front.
  const uint64_t low = first ? 0 : below + 1;
  if (low < above) {
    uint64_t s;
    if (last) s = below + kStride <= kMaxNum24 ? below + kStride : low + (above - low) / 2;
    else if (first) s = above > kStride ? above - kStride : (above - 1) / 2;
    else s = low + (above - low) / 2;
    return place(uint32_t(s));
  }

  // No room: the run and the new entry get serials kStride apart, above
  // every one issued where they fit, else from 0 (they need only differ
  // within the run).
  const uint64_t m = serials.size() + 1;
  uint32_t stride = kStride;
  uint64_t base = uint64_t(f->lastserial) + stride;
  if (base + stride * m > kMaxNum24) {
    base = 0;
    while (stride > 1 && stride * m > kMaxNum24) stride /= 2;
    if (m > kMaxNum24) return -1;
  }
  std::vector<uint32_t> fresh(serials.size());
  for (size_t k = 0; k < serials.size(); k++) fresh[k] = uint32_t(base + stride * (k < at ? k : k + 1));
  if (ixReserial(file, key, fresh.data(), int(fresh.size())) < 0) return -1;
  if (base + stride * (m - 1) > f->lastserial) f->lastserial = uint32_t(base + stride * (m - 1));
  return place(uint32_t(base + stride * at));
}

int64_t tieSeek(Database& db, int i, const uint8_t* rec) {
  const int file = db.ixfile[i];
  uint8_t key[kMaxKeyLen + 1];
  btKey(db, i, rec, key);
  const int cmplen = bfKeyLen(file);
  int64_t got = ixSeek(file, key, nullptr);
  if (db.tielen[i] == 0 || !fullkey(key, cmplen) || got <= 0) return got;
  // Along the run, to the first entry whose text is not below the one
  // looked for; past the run, the entry after it (or the last).
  std::vector<uint8_t> other(size_t(db.reclen));
  uint8_t out[kMaxKeyLen + 1];
  std::memcpy(out, bfEntry(file)->curkey, size_t(cmplen));
  out[cmplen] = 0;
  while (keycmp(cmplen, out, key) == 0) {
    if (bfRead(db.recfile, uint32_t(got), other.data()) == 0) return -1;
    if (textcmp(db, i, other.data(), rec) >= 0) return got;
    uint8_t was[kMaxKeyLen + 1];
    std::memcpy(was, bfEntry(file)->curkey, sizeof was);
    int64_t next = ixNext(file, out);
    if (next <= 0) return next;
    if (std::memcmp(bfEntry(file)->curkey, was, size_t(cmplen + kSerialLen)) == 0) return got;  // the last
    got = next;
  }
  return got;
}

}  // namespace vx
