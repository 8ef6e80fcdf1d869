// The node cache (see pagecache.h).  Each page is handed out with the next
// value of a 16-bit use counter, which starts at 1 and is reset when the
// cache is emptied; the victim of a miss is the page with the smallest
// stamp, the first empty page if there is one.  Before the counter wraps,
// the stamps are renumbered 1..5 in their order, so the order survives.
#include "storage/pagecache.h"

#include <algorithm>
#include <cstring>

#include "storage/blockfile.h"
#include "storage/format.h"
#include "storage/invariant.h"

namespace vx {

namespace {

struct CachePage {
  int16_t file;
  uint32_t node;  // 0 = empty
  bool dirty;
  uint16_t stamp;
  uint8_t data[kMaxNodeSize];
};

CachePage pages[kCachePages];
uint16_t counter = 1;

uint16_t nextstamp() {
  if (counter == 0xFFFF) {
    int order[kCachePages];
    for (int i = 0; i < kCachePages; i++) order[i] = i;
    std::stable_sort(order, order + kCachePages,
                     [](int a, int b) { return pages[a].stamp < pages[b].stamp; });
    uint16_t s = 1;
    for (int i : order) {
      if (pages[i].node != 0) pages[i].stamp = s++;
    }
    counter = s;
  }
  return counter++;
}

// Scans for (file, n).  Returns its page, or -1 with the victim in *cand.
int scan(int file, uint32_t n, int* cand) {
  *cand = -1;
  uint16_t best = counter;
  for (int i = 0; i < kCachePages; i++) {
    CachePage& p = pages[i];
    if (p.node != 0 && p.node == n && p.file == file) return i;
    // Empty pages carry stamp 0 and every stamp in use is below the
    // counter, so some page always qualifies.
    if (p.stamp < best) {
      *cand = i;
      best = p.stamp;
    }
    if (*cand >= 0 && pages[*cand].node == 0) break;
  }
  if (*cand < 0) *cand = 0;
  return -1;
}

// Writes the page back when it is dirty.  0, or -1 (it stays dirty).
int writeback(CachePage& p) {
  if (p.node == 0 || !p.dirty) return 0;
  if (bfWrite(p.file, p.node, p.data) == 0) return -1;
  p.dirty = false;
  return 0;
}

}  // namespace

namespace {

uint8_t* get(int file, uint32_t n) {
  int cand;
  int i = scan(file, n, &cand);
  if (i >= 0) {
    pages[i].stamp = nextstamp();
    return pages[i].data;
  }
  CachePage& p = pages[cand];
  if (writeback(p) < 0) return nullptr;
  uint8_t tmp[kMaxNodeSize];
  if (bfRead(file, n, tmp) == 0) return nullptr;
  std::memcpy(p.data, tmp, sizeof tmp);
  p.file = int16_t(file);
  p.node = n;
  p.dirty = false;
  p.stamp = nextstamp();
  return p.data;
}

uint8_t* put(int file, uint32_t n) {
  BlockFile* f = bfEntry(file);
  if (f != nullptr && f->readonly) return nullptr;
  int cand;
  int i = scan(file, n, &cand);
  if (i >= 0) {
    pages[i].dirty = false;
  } else {
    i = cand;
    if (writeback(pages[i]) < 0) return nullptr;
    // The caller fills what matters; the rest is not left from another node.
    std::memset(pages[i].data, 0, sizeof pages[i].data);
  }
  CachePage& p = pages[i];
  p.file = int16_t(file);
  p.node = n;
  p.dirty = true;
  p.stamp = nextstamp();
  return p.data;
}

}  // namespace

uint8_t* pageGet(int file, uint32_t n) {
  uint8_t* p = get(file, n);
  if constexpr (kInvariants) stinvariant("pageGet", pageCheck());
  return p;
}

uint8_t* pagePut(int file, uint32_t n) {
  uint8_t* p = put(file, n);
  if constexpr (kInvariants) stinvariant("pagePut", pageCheck());
  return p;
}

int pageFlush() {
  for (CachePage& p : pages) {
    if (p.node == 0) break;
    if (writeback(p) < 0) return -1;
  }
  pageReset();
  return 0;
}

namespace {

// Squeezes out the pages for which drop is true, keeping the others in
// their order as a prefix.
template <typename Drop>
void squeeze(Drop drop) {
  int keep = 0;
  for (int i = 0; i < kCachePages; i++) {
    if (pages[i].node != 0 && !drop(pages[i])) {
      if (keep != i) pages[keep] = pages[i];
      keep++;
    }
  }
  for (int i = keep; i < kCachePages; i++) {
    pages[i].node = 0;
    pages[i].dirty = false;
    pages[i].stamp = 0;
    pages[i].file = 0;
  }
}

}  // namespace

void pageDiscard(int file) {
  squeeze([file](const CachePage& p) { return p.file == file; });
  if constexpr (kInvariants) stinvariant("pageDiscard", pageCheck());
}

void pageDiscardNode(int file, uint32_t n) {
  squeeze([file, n](const CachePage& p) { return p.file == file && p.node == n; });
  if constexpr (kInvariants) stinvariant("pageDiscardNode", pageCheck());
}

void pageReset() {
  for (CachePage& p : pages) {
    p.node = 0;
    p.dirty = false;
    p.stamp = 0;
    p.file = 0;
  }
  counter = 1;
}

const char* pageCheck() {
  int used = 0;
  while (used < kCachePages && pages[used].node != 0) used++;
  for (int i = used; i < kCachePages; i++) {
    const CachePage& p = pages[i];
    if (p.node != 0) return "an occupied page after an empty one";
    if (p.dirty || p.stamp != 0) return "an empty page is dirty or has a stamp";
  }
  for (int i = 0; i < used; i++) {
    const CachePage& p = pages[i];
    if (p.stamp == 0 || p.stamp >= counter) return "a stamp outside 1 .. the use counter";
    const BlockFile* f = bfEntry(p.file);
    if (f == nullptr) return "a page of a file that is not open";
    if (p.node > f->maxblock) return "a page of a block past the file's end";
    for (int j = 0; j < i; j++) {
      if (pages[j].file == p.file && pages[j].node == p.node) return "two pages hold the same node";
      if (pages[j].stamp == p.stamp) return "two pages carry the same stamp";
    }
  }
  return nullptr;
}

PageInfo pageInfo(int i) {
  const CachePage& p = pages[i];
  return PageInfo{p.file, p.node, p.dirty, p.stamp};
}

}  // namespace vx
