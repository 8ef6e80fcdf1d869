// The integrity check of an open database (btCheck).
//
// It verifies, in this order, and reports the first problem found:
//   record file: block count against the file size, the free chain (in
//   range, no loop, free blocks zero but their link), blocks in use, the
//   description record against the open database;
//   each index: the free chain, every node reachable from the root (in
//   range, not free, not reached twice, 7..14 entries, 1..14 at the root,
//   children all present or all absent, leaves at one depth), the keys in
//   strictly ascending order across the tree (compared part by keycmp,
//   then the serial), serials not above the last issued, the key count and
//   the blocks in use against the nodes found;
//   records against indexes: every live record's key i in index i exactly
//   once, and no other entry there.
// Nodes are read through the cache, so changes not yet synced are seen.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/format.h"
#include "storage/index.h"
#include "storage/pagecache.h"

namespace vx {

namespace {

struct Entry {
  std::string key;  // compared part, bytes after the first zero cleared
  uint32_t rec;
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : rec < o.rec; }
  bool operator==(const Entry& o) const { return key == o.key && rec == o.rec; }
};

std::string cleankey(const uint8_t* p, int len) {
  std::string s(reinterpret_cast<const char*>(p), size_t(len));
  size_t z = s.find('\0');
  if (z != std::string::npos) std::fill(s.begin() + long(z), s.end(), '\0');
  return s;
}

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
  char buf[160];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// Walks a free chain; the free blocks go into free.  "" or the problem.
std::string walkfree(int file, uint32_t lowest, std::set<uint32_t>* free) {
  BlockFile* f = bfEntry(file);
  std::vector<uint8_t> buf(static_cast<size_t>(f->blocksize));
  uint32_t b = f->freehead;
  while (b != 0) {
    if (b < lowest || b > f->maxblock) return fmt("free chain names block %ld outside the file", long(b));
    if (!free->insert(b).second) return fmt("free chain loops at block %ld", long(b));
    const uint8_t* p;
    if (f->kind == kKindIndex) {
      p = pageGet(file, b);
      if (p == nullptr) return fmt("free block %ld cannot be read", long(b));
    } else {
      if (bfRead(file, b, buf.data()) == 0) return fmt("free block %ld cannot be read", long(b));
      p = buf.data();
    }
    for (int i = 4; i < f->blocksize - (f->kind == kKindIndex ? 1 : 0); i++)
      if (p[i] != 0) return fmt("free block %ld is not zero past its link", long(b));
    b = get32le(p);
  }
  return "";
}

// Counts the steps of one check and passes them on to its watcher now and
// then (every 1024 steps, and at the end).
struct Steps {
  const CheckProgress* watcher = nullptr;
  uint64_t done = 0, total = 0;
  void step() {
    if (++done % 1024 == 0 && watcher != nullptr && *watcher) (*watcher)(done, total);
  }
};

struct TreeWalk {
  Steps* steps = nullptr;
  int file;
  BlockFile* f;
  int k, cmplen;
  const std::set<uint32_t>* free;
  std::set<uint32_t> seen;
  std::vector<Entry> entries;
  std::vector<uint8_t> prevkey;  // full key of the previous entry in order
  bool haveprev = false;
  int leafdepth = -1;

  int order(const uint8_t* a, const uint8_t* b) {
    int r = keycmp(cmplen, a, b);
    if (r != 0 || f->dupflag == 0) return r;
    uint32_t sa = get24(a + cmplen), sb = get24(b + cmplen);
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
  }

  std::string visit(uint32_t n, int depth) {
    if (n < 1 || n > f->maxblock) return fmt("node %ld is outside the file", long(n));
    if (depth > kMaxDepth) return fmt("tree deeper than %ld levels", long(kMaxDepth));
    if (free->count(n)) return fmt("node %ld is on the free chain", long(n));
    if (!seen.insert(n).second) return fmt("node %ld is reached twice", long(n));
    if (steps != nullptr) steps->step();
    const uint8_t* p = pageGet(file, n);
    if (p == nullptr) return fmt("node %ld cannot be read", long(n));
    std::vector<uint8_t> node(p, p + f->blocksize);
    int count = int8_t(node[0]);
    int lo = depth == 1 ? 1 : kNodeMinKeys;
    if (count < lo || count > kNodeKeys) return fmt("node %ld holds %ld entries", long(n), long(count));
    uint32_t left = get24(&node[1]);
    bool leaf = left == 0;
    for (int i = 0; i < count; i++) {
      const uint8_t* q = &node[size_t(nodeentryoff(k, i))];
      if ((get24(q + k) == 0) != leaf) return fmt("node %ld: entry %ld has a wrong child", long(n), long(i));
    }
    if (leaf) {
      if (leafdepth < 0) leafdepth = depth;
      if (leafdepth != depth)
        return fmt("leaf %ld at depth %ld, others at %ld", long(n), long(depth), long(leafdepth));
    } else {
      std::string e = visit(left, depth + 1);
      if (!e.empty()) return e;
    }
    for (int i = 0; i < count; i++) {
      const uint8_t* q = &node[size_t(nodeentryoff(k, i))];
      if (haveprev && order(prevkey.data(), q) >= 0)
        return fmt("node %ld: entry %ld is out of key order", long(n), long(i));
      prevkey.assign(q, q + k);
      haveprev = true;
      if (f->dupflag != 0 && get24(q + cmplen) > f->lastserial)
        return fmt("node %ld: entry %ld has a serial above the last issued", long(n), long(i));
      entries.push_back(Entry{cleankey(q, cmplen), get24(q + k + 3)});
      if (!leaf) {
        std::string e = visit(get24(q + k), depth + 1);
        if (!e.empty()) return e;
      }
    }
    return "";
  }
};

std::string checkindex(int file, std::vector<Entry>* entries, Steps* steps) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return "file not open";
  std::set<uint32_t> free;
  std::string e = walkfree(file, 1, &free);
  if (!e.empty()) return e;
  TreeWalk w;
  w.steps = steps;
  w.file = file;
  w.f = f;
  w.k = f->keylen;
  w.cmplen = bfKeyLen(file);
  w.free = &free;
  if (f->root != 0) {
    e = w.visit(f->root, 1);
    if (!e.empty()) return e;
  }
  if (w.entries.size() != f->nkeys)
    return fmt("header counts %ld keys, the tree holds %ld", long(f->nkeys), long(w.entries.size()));
  if (w.seen.size() != f->inuse)
    return fmt("header counts %ld blocks in use, the tree has %ld nodes", long(f->inuse),
               long(w.seen.size()));
  uint32_t top = f->inuse + uint32_t(free.size());
  for (uint32_t b : free)
    if (b > top) return fmt("free block %ld is past the last block %ld", long(b), long(top));
  for (uint32_t b : w.seen)
    if (b > top) return fmt("node %ld is past the last block %ld", long(b), long(top));
  *entries = std::move(w.entries);
  return "";
}

}  // namespace

std::string btCheck(DbHandle h, const CheckProgress& progress) {
  Database* db = btEntry(h);
  if (db == nullptr) return "bad handle";
  BlockFile* rf = bfEntry(db->recfile);
  if (rf == nullptr) return "record file: not open";
  // The files are checked as they are on disk: a journaled database's
  // changes since its last sync go into them first.
  if (db->journal >= 0 && bfJournalSync(db->journal) < 0)
    return std::string("the changes since the last sync cannot be written: ") + std::strerror(errnum);
  int64_t size = filesys().size(rf->fd);
  if (size < kHeaderSize || (size - kHeaderSize) % rf->blocksize != 0)
    return fmt("record file: size %ld is not a whole number of records", long(size));
  uint32_t blocks = uint32_t((size - kHeaderSize) / rf->blocksize);
  std::set<uint32_t> free;
  std::string e = walkfree(db->recfile, 2, &free);
  if (!e.empty()) return "record file: " + e;
  if (rf->inuse < 1) return "record file: no description record";
  if (rf->inuse + free.size() != blocks)
    return fmt("record file: %ld in use and %ld free, but %ld blocks", long(rf->inuse),
               long(free.size()), long(blocks));
  int n;
  KeyDef defs[kMaxIndexes];
  if (descRead(db->recfile, &n, defs) < 0) return "record file: damaged description record";
  if (n != db->n) return "record file: description names another number of indexes";
  for (int i = 0; i < n; i++)
    if (defs[i].offset != db->defs[i].offset || defs[i].length != db->defs[i].length)
      return fmt("record file: description of index %ld differs", long(i));

  Steps steps;
  steps.watcher = &progress;
  steps.total = blocks - 1;  // block 1 is the description record
  for (int i = 0; i < db->n; i++)
    if (BlockFile* ix = bfEntry(db->ixfile[i])) steps.total += ix->inuse;
  std::vector<std::vector<Entry>> expect(size_t(db->n));
  std::vector<uint8_t> rec(static_cast<size_t>(db->reclen));
  for (uint32_t r = 2; r <= blocks; r++) {
    steps.step();
    if (free.count(r)) continue;
    if (bfRead(db->recfile, r, rec.data()) == 0) return fmt("record %ld cannot be read", long(r));
    for (int i = 0; i < db->n; i++)
      expect[size_t(i)].push_back(Entry{cleankey(rec.data() + db->defs[i].offset, db->defs[i].length), r});
  }
  for (int i = 0; i < db->n; i++) {
    std::vector<Entry> got;
    e = checkindex(db->ixfile[i], &got, &steps);
    if (!e.empty()) return fmt("index %ld: ", long(i)) + e;
    std::vector<Entry>& want = expect[size_t(i)];
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    for (size_t j = 0; j < std::max(got.size(), want.size()); j++) {
      if (j < got.size() && j < want.size() && got[j] == want[j]) continue;
      if (j >= want.size() || (j < got.size() && got[j] < want[j]))
        return fmt("index %ld: entry for record %ld matches no record's key", long(i), long(got[j].rec));
      return fmt("index %ld: key of record %ld is missing", long(i), long(want[j].rec));
    }
  }
  if (progress) progress(steps.done, steps.total);
  return "";
}

}  // namespace vx
