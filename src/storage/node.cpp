// Index nodes (see node.h): conversion between the on-disk node of
// format.h and the in-memory IndexNode, and the page stack.
#include "storage/node.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/errnum.h"
#include "storage/blockfile.h"
#include "storage/fatal.h"
#include "storage/index.h"
#include "storage/invariant.h"
#include "storage/pagecache.h"

namespace vx {

namespace {

// The key blocks are kept for the life of the process: an operation takes
// and releases several per node it touches, so they are not allocated anew.
constexpr int kKeyBlockMax = kNodeKeys * (kKeyMax + 1);

struct StackEntry {
  bool used;
  uint8_t* block;  // its own kKeyBlockMax bytes, or a larger calloc'ed block
  bool owned;      // block is a larger one, freed on release
};
StackEntry stack[kPageStack];
uint8_t keyblocks[kPageStack][kKeyBlockMax];

void setkeys(IndexNode* node, uint8_t* block, int k) {
  for (int i = 0; i < kNodeKeys; i++) node->e[i].key = block + i * (k + 1);
}

// The test build's record of node checks (see nodBroken).
bool readdamaged = false;   // a node read since the last nodFreeAll failed
const char* broken = nullptr;
char brokentext[96];

}  // namespace

uint8_t* nodAlloc(int size) {
  int i = 0;
  while (i < kPageStack && stack[i].used) i++;
  if (i == kPageStack) stfatal("nodAlloc: no page stack space left\n", 255);
  if (size <= kKeyBlockMax) {
    std::memset(keyblocks[i], 0, size_t(size));
    stack[i] = StackEntry{true, keyblocks[i], false};
    return stack[i].block;
  }
  void* p = std::calloc(size_t(size), 1);
  if (p == nullptr) stfatal("nodAlloc: can't allocate any more space\n", 0);
  stack[i] = StackEntry{true, static_cast<uint8_t*>(p), true};
  return stack[i].block;
}

void nodFreeAll() {
  readdamaged = false;
  for (StackEntry& s : stack) {
    if (s.used && s.owned) std::free(s.block);
    s = StackEntry{false, nullptr, false};
  }
}

void nodCopy(int k, NodeEntry* dst, const NodeEntry* src) {
  if (dst->key != src->key) std::memmove(dst->key, src->key, size_t(k));
  dst->rec = src->rec;
  dst->right = src->right;
}

int nodRead(int file, uint32_t n, IndexNode* node) {
  const uint8_t* p = pageGet(file, n);
  if (p == nullptr) return -1;
  int k = bfEntry(file)->keylen;
  int count = int8_t(p[0]);
  // Any other count is damage; the operations rely on 1..14.
  if (count < 1 || count > kNodeKeys) {
    errnum = ERR_DAMAGED;
    return -1;
  }
  setkeys(node, nodAlloc(kNodeKeys * (k + 1)), k);
  node->count = int16_t(count);
  node->left = get24(p + 1);
  for (int i = 0; i < count; i++) {
    const uint8_t* q = p + nodeentryoff(k, i);
    std::memcpy(node->e[i].key, q, size_t(k));
    node->e[i].right = get24(q + k);
    node->e[i].rec = get24(q + k + 3);
  }
  if constexpr (kInvariants) {
    if (nodCheck(file, n, *node) != nullptr) readdamaged = true;
  }
  return 0;
}

int nodWrite(int file, uint32_t n, const IndexNode* node) {
  if constexpr (kInvariants) {
    const char* wrong = nodCheck(file, n, *node);
    if (wrong != nullptr && !readdamaged && broken == nullptr) {
      std::snprintf(brokentext, sizeof brokentext, "nodWrite: %s", wrong);
      broken = brokentext;
    }
  }
  uint8_t* p = pagePut(file, n);
  if (p == nullptr) return -1;
  int k = bfEntry(file)->keylen;
  p[0] = uint8_t(node->count);
  put24(p + 1, node->left);
  for (int i = 0; i < node->count; i++) {
    uint8_t* q = p + nodeentryoff(k, i);
    std::memcpy(q, node->e[i].key, size_t(k));
    put24(q + k, node->e[i].right);
    put24(q + k + 3, node->e[i].rec);
  }
  return 0;
}

int64_t nodNew(int file, IndexNode* node) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return -1;
  setkeys(node, nodAlloc(kNodeKeys * (f->keylen + 1)), f->keylen);
  node->count = 0;
  node->left = 0;
  for (NodeEntry& e : node->e) {
    e.rec = 0;
    e.right = 0;
  }
  return bfAlloc(file);
}

const char* nodCheck(int file, uint32_t n, const IndexNode& node) {
  const BlockFile* f = bfEntry(file);
  if (f == nullptr || f->kind != kKindIndex) return "not an open index";
  if (node.count < 0 || node.count > kNodeKeys) return "an entry count outside 0..14";
  auto link = [&](uint32_t to) { return to == n || to > f->maxblock; };
  const bool leaf = node.left == 0;
  if (!leaf && link(node.left)) return "a child link to itself or past the file's end";
  for (int i = 0; i < node.count; i++) {
    const NodeEntry& e = node.e[i];
    if (e.rec == 0) return "an entry naming record 0";
    if (leaf && e.right != 0) return "a leaf entry with a child";
    if (!leaf && e.right == 0) return "an inner entry without a child";
    if (!leaf && link(e.right)) return "a child link to itself or past the file's end";
    if (i == 0) continue;
    if (ixOrder(file, node.e[i - 1].key, e.key) >= 0) return "keys not in ascending order";
  }
  return nullptr;
}

const char* nodBroken() { return broken; }

void nodBrokenReset() { broken = nullptr; }

}  // namespace vx
