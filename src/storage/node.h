// Index nodes in memory, and the page stack of key blocks.
//
// A node read into memory keeps its keys in one key block of 14 x (k + 1)
// zero-filled bytes from nodAlloc: slot i's key at i x (k + 1), k bytes and
// a zero.  The key blocks of every node an index operation touches stay on
// the page stack until the operation ends with nodFreeAll.
#pragma once

#include <cstdint>

#include "storage/format.h"

namespace vx {

struct NodeEntry {
  uint8_t* key;
  uint32_t rec;
  uint32_t right;
};

struct IndexNode {
  int16_t count;
  uint32_t left;
  NodeEntry e[kNodeKeys];
};

constexpr int kPageStack = 20;

// Reads node n of the file.  Returns 0; -1 when the page cannot be had or
// the node is damaged (its entry count is not 1..14).
int nodRead(int file, uint32_t n, IndexNode* node);
// Writes the node into the cache as node n.  Returns 0, or -1.
int nodWrite(int file, uint32_t n, const IndexNode* node);
// Gives node an empty key block and no entries, then allocates a node
// number for it.  Returns the number, or -1.
int64_t nodNew(int file, IndexNode* node);
// A zero-filled block of size bytes recorded on the page stack.  Ends the
// program when memory or the stack is exhausted.
uint8_t* nodAlloc(int size);
// Releases every block on the page stack.
void nodFreeAll();
// Copies entry src over dst: k key bytes into dst's own slot, both numbers.
void nodCopy(int k, NodeEntry* dst, const NodeEntry* src);

// Checks node as node n of the file, an open index: 0 to 14 entries (a
// node written on its way to being freed may hold none); keys strictly
// ascending in the index's order (ixOrder); a leaf has no child link at all, an inner node one for
// every gap, each naming a block of the file other than n; no entry names
// record 0.  Returns nullptr when all hold, else what is wrong.
const char* nodCheck(int file, uint32_t n, const IndexNode& node);

// The test build checks every node nodWrite is given.  A node the engine
// itself made wrong is its own fault; but a change made on nodes read
// damaged from disk may write what they held, which is a result (the
// storage layer's -1 or a damaged database), not a fault.  So a failed
// check is kept here instead of ending the run, unless a node read since
// the last nodFreeAll failed the same check: nodBroken gives the first
// such failure ("nodWrite: <what>"), or nullptr (always in a release
// build).  nodBrokenReset forgets it.
const char* nodBroken();
void nodBrokenReset();

}  // namespace vx
