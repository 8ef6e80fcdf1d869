// The node cache: 5 pages through which every index node is read and
// written, least recently used replacement by use stamp, write-back.
//
// Invariants (pageCheck verifies 1 to 4; the test build checks them after
// every call that changes the cache):
//   1. the occupied pages form a prefix of the 5 (pages are emptied only
//      all together, or a closed file's pages are squeezed out);
//   2. no two pages hold the same (file, node);
//   3. an empty page is clean with stamp 0; the stamps of the occupied
//      pages are distinct, at least 1 and below the use counter, so their
//      order is the order of last use;
//   4. only a page of an open file, for a block it may hold, is occupied;
//   5. a dirty page holds a node newer than the disk;
//   6. a page's data area holds exactly the file's block size of bytes
//      that matter.
#pragma once

#include <cstdint>

namespace vx {

constexpr int kCachePages = 5;

// The page holding node n of the file, read from disk on a miss (a dirty
// victim is written back first).  Returns its data area, or nullptr when
// the write-back or the read fails (the cache is then as it was, save for a
// victim that was written back and is clean).
uint8_t* pageGet(int file, uint32_t n);
// A page owned by node n, marked dirty, without reading the node: the
// caller fills it.  Returns its data area, or nullptr when a dirty victim
// cannot be written back.
uint8_t* pagePut(int file, uint32_t n);
// Writes every dirty page and empties the cache.  Returns 0; -1 when a
// write fails (the pages not yet written stay dirty in the cache).
int pageFlush();
// Drops every page of the file without writing it.
void pageDiscard(int file);
// Drops the page of node n of the file, if any, without writing it.
void pageDiscardNode(int file, uint32_t n);
// Empties the cache without writing anything (tests).
void pageReset();
// Checks invariants 1 to 4 above.  Returns nullptr when they hold, else
// what is wrong.  Changes nothing.
const char* pageCheck();

// For tests: the stamp and (file, node) of page i; node 0 = empty.
struct PageInfo {
  int file;
  uint32_t node;
  bool dirty;
  uint16_t stamp;
};
PageInfo pageInfo(int i);

}  // namespace vx
