// B-tree index operations (see index.h).
//
// Tree invariants, checked by btCheck: every node but the root holds 7 to
// 14 entries, the root 1 to 14; a tree without keys has no node (root 0);
// all leaves are at the same depth; keys ascend within a node and every key
// of the subtree left (right) of an entry sorts before (after) it.  The
// test build also checks every node as it is written (nodCheck, node.h).
//
// One set of work areas serves all indexes: the search key, the insert
// mode, the record to insert, the found record, the propagate flag (a
// change must be carried into the parent), the root buffer and the entry
// carried up out of a split.  `cur`, `klen` (key length, serial included)
// and `cmplen` (compared part) name the index the running operation works
// on.  A tree deeper than kMaxDepth nodes is taken as damaged.
#include "storage/index.h"

#include <cstring>
#include <string>
#include <vector>

#include "storage/blockfile.h"
#include "storage/node.h"
#include "storage/pagecache.h"

namespace vx {

namespace {

struct Carry {
  uint8_t key[kKeyMax + 1] = {};
  NodeEntry e{key, 0, 0};
};

uint8_t skey[kKeyMax + 1];
bool insmode = false;
bool exactmode = false;  // insert with the serial given, never a new one
uint32_t insrec = 0;
uint32_t foundrec = 0;
uint8_t foundkey[kKeyMax + 1];  // the stored key of the entry a search found
bool propagate = false;
bool placed = false;  // the insert reached a leaf: one key more once it is in
IndexNode rootbuf;
Carry pending;

int curfile = -1;
BlockFile* cur = nullptr;
int klen = 0;
int cmplen = 0;

bool use(int file) {
  cur = bfEntry(file);
  if (cur == nullptr || cur->kind != 1) return false;
  curfile = file;
  klen = cur->keylen;
  cmplen = cur->dupflag != 0 ? klen - kSerialLen : klen;
  return true;
}

// Orders a before b: compared part, then the serial.  In insert mode a
// search key without a serial meeting an equal key is given the next
// serial, so it sorts after every key already there.
int ixCompare(uint8_t* a, const uint8_t* b) {
  int r = keycmp(cmplen, a, b);
  if (cur->dupflag == 0 || r != 0) return r;
  uint32_t sa = get24(a + cmplen);
  if (insmode && !exactmode && sa == 0) {
    cur->lastserial++;
    put24(a + cmplen, cur->lastserial);
    return 1;
  }
  uint32_t sb = get24(b + cmplen);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

// Entry compared with the current key (never gives out a serial).
int entcmp(const uint8_t* entry, const uint8_t* key) { return ixOrder(curfile, entry, key); }

// Binary search of the search key in N: the last mid, hi and result.
void bsearch(IndexNode& N, int* mid, int* hi, int* r) {
  int lo = 0;
  *hi = N.count - 1;
  do {
    *mid = (lo + *hi) / 2;
    *r = ixCompare(skey, N.e[*mid].key);
    if (*r <= 0) *hi = *mid - 1;
    if (*r >= 0) lo = *mid + 1;
  } while (*hi >= lo);
}

// With duplicates: notes that record rec's entry carries the serial of key.
void remember(uint32_t rec, const uint8_t* key) {
  if (cur->dupflag == 0 || rec == 0 || rec > kMaxNum24) return;
  if (rec >= cur->serialof.size()) cur->serialof.resize(size_t(rec) + 1, 0);
  cur->serialof[rec] = get24(key + cmplen) + 1;
}

// Puts entry e under the cursor and into out; returns its record.
int64_t land(const NodeEntry& e, uint8_t* out) {
  remember(e.rec, e.key);
  std::memcpy(cur->curkey, e.key, size_t(klen));
  cur->curkey[klen] = 0;
  if (out != nullptr) {
    std::memcpy(out, e.key, size_t(cmplen));
    out[cmplen] = 0;
  }
  return e.rec;
}

// Appends node n to the cursor path and reads it.
int pathpush(uint32_t n, IndexNode* node) {
  if (cur->depth >= kMaxDepth) return -1;
  cur->path[cur->depth++] = n;
  return nodRead(curfile, n, node);
}

// Puts X into N after position p.  When N is full it splits: the lowest 7
// of the 15 entries stay, the 8th goes up in E, the highest 7 go to a new
// node; propagate then stays set.
int insertafter(IndexNode& N, int p, const NodeEntry& X, NodeEntry& E) {
  if (N.count < kNodeKeys) {
    N.count++;
    propagate = false;
    for (int j = N.count - 1; j > p + 1; j--) nodCopy(klen, &N.e[j], &N.e[j - 1]);
    nodCopy(klen, &N.e[p + 1], &X);
    return 0;
  }
  IndexNode R;
  int64_t rn = nodNew(curfile, &R);
  if (rn < 0) return -1;
  if (p < 7) {
    if (p == 6) {
      nodCopy(klen, &E, &X);
    } else {
      nodCopy(klen, &E, &N.e[6]);
      for (int j = 6; j > p + 1; j--) nodCopy(klen, &N.e[j], &N.e[j - 1]);
      nodCopy(klen, &N.e[p + 1], &X);
    }
    for (int j = 0; j < 7; j++) nodCopy(klen, &R.e[j], &N.e[7 + j]);
  } else {
    nodCopy(klen, &E, &N.e[7]);
    int idx = 0;
    for (int j = 8; j <= p; j++) nodCopy(klen, &R.e[idx++], &N.e[j]);
    nodCopy(klen, &R.e[idx++], &X);
    for (int j = p + 1; j < kNodeKeys; j++) nodCopy(klen, &R.e[idx++], &N.e[j]);
  }
  N.count = 7;
  R.count = 7;
  R.left = E.right;
  E.right = uint32_t(rn);
  return nodWrite(curfile, uint32_t(rn), &R);
}

int descend(IndexNode& N, NodeEntry& E, uint32_t n) {
  if (n == 0) {
    propagate = true;
    std::memcpy(cur->curkey, skey, size_t(klen));
    std::memcpy(E.key, skey, size_t(klen));
    E.rec = insrec;
    E.right = 0;
    if (insmode) {
      placed = true;
      foundrec = insrec;
    }
    return 0;
  }
  int mid, hi, r;
  bsearch(N, &mid, &hi, &r);
  if (r == 0) {
    foundrec = N.e[mid].rec;
    std::memcpy(foundkey, N.e[mid].key, size_t(klen));
    std::memcpy(cur->curkey, skey, size_t(klen));
    propagate = false;
    return 0;
  }
  uint32_t child = hi < 0 ? N.left : N.e[hi].right;
  IndexNode C;
  if (child != 0 && pathpush(child, &C) < 0) return -1;
  Carry up;
  if (descend(C, up.e, child) < 0) return -1;
  if (propagate) {
    if (!insmode) {
      propagate = false;
      return 0;
    }
    if (insertafter(N, hi, up.e, E) < 0) return -1;
    if (nodWrite(curfile, n, &N) < 0) return -1;
  }
  return 0;
}

// The search shared by lookups and inserts.  keepserial: the key's serial
// is part of the search (to find one exact entry).
int64_t search(const uint8_t* key, uint32_t rec, bool keepserial) {
  foundrec = 0;
  propagate = false;
  std::memcpy(skey, key, size_t(klen));
  skey[klen] = 0;
  if (cur->dupflag != 0 && !keepserial) put24(skey + cmplen, 0);
  insrec = rec;
  std::memset(cur->curkey, 0, sizeof cur->curkey);
  cur->path[0] = cur->root;
  cur->depth = 1;
  uint32_t oldroot = cur->root;
  placed = false;
  if (oldroot != 0 && nodRead(curfile, oldroot, &rootbuf) < 0) return -1;
  if (descend(rootbuf, pending.e, oldroot) < 0) return -1;
  // The key count changes only with an insert that went through.
  if (!propagate) {
    if (placed) cur->nkeys++;
    return foundrec;
  }
  propagate = false;
  if (!insmode) return foundrec;
  // The root split (or the tree was empty): it grows by one level.
  if (oldroot != 0 && nodWrite(curfile, oldroot, &rootbuf) < 0) return -1;
  int64_t nr = nodNew(curfile, &rootbuf);
  if (nr < 0) return -1;
  rootbuf.count = 1;
  rootbuf.left = oldroot;
  nodCopy(klen, &rootbuf.e[0], &pending.e);
  if (nodWrite(curfile, uint32_t(nr), &rootbuf) < 0) return -1;
  cur->root = uint32_t(nr);
  if (placed) cur->nkeys++;
  return foundrec;
}

int64_t done(int64_t r) {
  nodFreeAll();
  return r;
}

// --- deletion ---

int rebalance(IndexNode& N, int p, IndexNode& C, uint32_t q);

// Replaces N's entry i by the greatest key of the subtree whose root P
// (node pn) is already read.
int replacepred(IndexNode& P, uint32_t pn, IndexNode& N, int i, int level) {
  int last = P.count - 1;
  uint32_t r = P.e[last].right;
  if (r != 0) {
    if (level >= kMaxDepth) return -1;
    IndexNode D;
    if (nodRead(curfile, r, &D) < 0) return -1;
    if (replacepred(D, r, N, i, level + 1) < 0) return -1;
    if (propagate) {
      if (rebalance(P, last, D, r) < 0) return -1;
      if (nodWrite(curfile, pn, &P) < 0) return -1;
    }
    return 0;
  }
  std::memcpy(N.e[i].key, P.e[last].key, size_t(klen));
  N.e[i].rec = P.e[last].rec;
  P.count--;
  propagate = P.count < kNodeMinKeys;
  return nodWrite(curfile, pn, &P);
}

// C (node q, at position p of N: N's leftmost child for p = -1, else the
// right child of entry p) has dropped below 7 entries: borrow from a
// sibling or merge with it.
int rebalance(IndexNode& N, int p, IndexNode& C, uint32_t q) {
  IndexNode S;
  if (p + 1 < N.count) {
    int p1 = p + 1;
    uint32_t sn = N.e[p1].right;
    if (nodRead(curfile, sn, &S) < 0) return -1;
    int k = (S.count - 6) / 2;
    int c = C.count;
    nodCopy(klen, &C.e[c], &N.e[p1]);
    C.e[c].right = S.left;
    if (k > 0) {
      for (int j = 0; j < k - 1; j++) nodCopy(klen, &C.e[c + 1 + j], &S.e[j]);
      std::memcpy(N.e[p1].key, S.e[k - 1].key, size_t(klen));
      N.e[p1].rec = S.e[k - 1].rec;
      N.e[p1].right = sn;
      S.left = S.e[k - 1].right;
      for (int j = k; j < S.count; j++) nodCopy(klen, &S.e[j - k], &S.e[j]);
      C.count = int16_t(c + k);
      S.count = int16_t(S.count - k);
      propagate = false;
      if (nodWrite(curfile, sn, &S) < 0) return -1;
      return nodWrite(curfile, q, &C);
    }
    for (int j = 0; j < S.count; j++) nodCopy(klen, &C.e[c + 1 + j], &S.e[j]);
    C.count = int16_t(c + 1 + S.count);
    for (int j = p1; j < N.count - 1; j++) nodCopy(klen, &N.e[j], &N.e[j + 1]);
    N.count--;
    if (bfFree(curfile, sn) < 0) return -1;
    propagate = N.count < kNodeMinKeys;
    return nodWrite(curfile, q, &C);
  }
  // C is N's last child: use its left sibling.
  uint32_t sn = p == 0 ? N.left : N.e[p - 1].right;
  if (nodRead(curfile, sn, &S) < 0) return -1;
  int k = (S.count - 6) / 2;
  if (k > 0) {
    int c = C.count;
    for (int j = c - 1; j >= 0; j--) nodCopy(klen, &C.e[j + k], &C.e[j]);
    nodCopy(klen, &C.e[k - 1], &N.e[p]);
    C.e[k - 1].right = C.left;
    int first = S.count - (k - 1);
    for (int j = 0; j < k - 1; j++) nodCopy(klen, &C.e[j], &S.e[first + j]);
    const NodeEntry& up = S.e[S.count - k];
    C.left = up.right;
    std::memcpy(N.e[p].key, up.key, size_t(klen));
    N.e[p].rec = up.rec;
    N.e[p].right = q;
    S.count = int16_t(S.count - k);
    C.count = int16_t(c + k);
    propagate = false;
    if (nodWrite(curfile, q, &C) < 0) return -1;
    return nodWrite(curfile, sn, &S);
  }
  int s = S.count;
  nodCopy(klen, &S.e[s], &N.e[p]);
  S.e[s].right = C.left;
  for (int j = 0; j < C.count; j++) nodCopy(klen, &S.e[s + 1 + j], &C.e[j]);
  S.count = int16_t(s + 1 + C.count);
  N.count--;
  if (bfFree(curfile, q) < 0) return -1;
  propagate = N.count < kNodeMinKeys;
  return nodWrite(curfile, sn, &S);
}

int removekey(IndexNode& N, uint32_t n, int level) {
  int mid, hi, r;
  bsearch(N, &mid, &hi, &r);
  uint32_t child = hi < 0 ? N.left : N.e[hi].right;
  if (r == 0) {
    foundrec = N.e[mid].rec;
    cur->nkeys--;
    if (child == 0) {
      for (int j = mid; j < N.count - 1; j++) nodCopy(klen, &N.e[j], &N.e[j + 1]);
      N.count--;
      propagate = N.count < kNodeMinKeys;
      return nodWrite(curfile, n, &N);
    }
    if (level >= kMaxDepth) return -1;
    IndexNode C;
    if (nodRead(curfile, child, &C) < 0) return -1;
    if (replacepred(C, child, N, mid, level + 1) < 0) return -1;
    if (propagate && rebalance(N, hi, C, child) < 0) return -1;
    return nodWrite(curfile, n, &N);
  }
  if (child == 0) {
    propagate = false;
    return 0;
  }
  if (level >= kMaxDepth) return -1;
  IndexNode C;
  if (nodRead(curfile, child, &C) < 0) return -1;
  if (removekey(C, child, level + 1) < 0) return -1;
  if (propagate) {
    if (rebalance(N, hi, C, child) < 0) return -1;
    return nodWrite(curfile, n, &N);
  }
  return 0;
}

int64_t firstlast(bool first, uint8_t* out) {
  cur->depth = 0;
  foundrec = 0;
  uint32_t n = cur->root;
  IndexNode N;
  for (;;) {
    if (pathpush(n, &N) < 0) return -1;
    uint32_t next = first ? N.left : N.e[N.count - 1].right;
    if (next == 0) break;
    n = next;
  }
  return land(first ? N.e[0] : N.e[N.count - 1], out);
}

}  // namespace

int keycmp(int n, const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < n; i++) {
    int ca = a[i], cb = b[i];
    if (ca >= 'a' && ca <= 'z') ca -= 'a' - 'A';
    if (cb >= 'a' && cb <= 'z') cb -= 'a' - 'A';
    if (ca != cb) return ca - cb;
    if (a[i] == 0) return 0;
  }
  return 0;
}

int ixOrder(int file, const uint8_t* a, const uint8_t* b) {
  const BlockFile* f = bfEntry(file);
  if (f == nullptr) return 0;
  const int m = f->dupflag != 0 ? f->keylen - kSerialLen : f->keylen;
  int r = keycmp(m, a, b);
  if (f->dupflag == 0 || r != 0) return r;
  uint32_t sa = get24(a + m), sb = get24(b + m);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

int64_t ixSearch(int file, const uint8_t* key) {
  if (!use(file)) return -1;
  insmode = false;
  return done(search(key, 0, false));
}

int64_t ixInsert(int file, const uint8_t* key, uint32_t rec) {
  if (!use(file)) return -1;
  insmode = true;
  bfnodealloc = false;
  int64_t r = search(key, rec, false);
  insmode = false;
  nodFreeAll();
  if (r >= 0 && bfnodealloc) {
    // A split moved the path; find the new entry again, serial and all.
    uint8_t k[kKeyMax + 1];
    std::memcpy(k, cur->curkey, sizeof k);
    if (search(k, 0, true) < 0) r = -1;
  }
  if (r == int64_t(rec)) remember(rec, cur->curkey);
  return done(r);
}

int64_t ixInsertExact(int file, const uint8_t* key, uint32_t rec) {
  if (!use(file)) return -1;
  insmode = true;
  exactmode = true;
  bfnodealloc = false;
  int64_t r = search(key, rec, true);
  insmode = false;
  exactmode = false;
  nodFreeAll();
  // As ixInsert: after a split the cursor is put on the entry again.
  if (r >= 0 && bfnodealloc) {
    uint8_t k[kKeyMax + 1] = {};
    std::memcpy(k, key, size_t(klen));
    if (search(k, 0, true) < 0) r = -1;
  }
  if (r == int64_t(rec)) remember(rec, key);
  return done(r);
}

int ixReserial(int file, const uint8_t* key, const uint32_t* serials, int n) {
  if (!use(file) || cur->dupflag == 0) return -1;
  // Where each entry of the run sits (node, slot), found by a walk; then
  // the serials are written in place, so the walk never meets a half
  // renumbered run.
  struct At {
    uint32_t node;
    int slot;
  };
  std::vector<At> at;
  uint8_t out[kKeyMax + 1];
  int64_t r = ixSeek(file, key, out);
  while (r > 0 && keycmp(cmplen, out, key) == 0 && int(at.size()) <= n) {
    use(file);
    IndexNode N;
    uint32_t node = cur->path[cur->depth - 1];
    if (nodRead(curfile, node, &N) < 0) return done(-1);
    int slot = 0;
    while (slot < N.count && std::memcmp(N.e[slot].key, cur->curkey, size_t(klen)) != 0) slot++;
    nodFreeAll();
    if (slot == N.count) return -1;
    at.push_back(At{node, slot});
    uint8_t was[kKeyMax + 1];
    std::memcpy(was, cur->curkey, sizeof was);
    r = ixNext(file, out);
    if (r > 0 && std::memcmp(bfEntry(file)->curkey, was, size_t(klen)) == 0) break;  // the last key
  }
  if (r < 0 || int(at.size()) != n) return -1;
  use(file);
  for (int i = 0; i < n; i++) {
    IndexNode N;
    if (nodRead(curfile, at[size_t(i)].node, &N) < 0) return done(-1);
    NodeEntry& e = N.e[at[size_t(i)].slot];
    put24(e.key + cmplen, serials[i]);
    remember(e.rec, e.key);
    if (nodWrite(curfile, at[size_t(i)].node, &N) < 0) return done(-1);
    nodFreeAll();
  }
  cur->depth = 0;
  return 0;
}

int64_t ixDelete(int file, const uint8_t* key) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  if (key != nullptr) {
    int64_t r = ixFind(file, key);
    if (r <= 0) return r;
  }
  foundrec = 0;
  insmode = false;
  std::memcpy(skey, cur->curkey, size_t(klen));
  cur->depth = 0;
  if (cur->root == 0) return 0;
  if (nodRead(curfile, cur->root, &rootbuf) < 0) return done(-1);
  propagate = false;
  if (removekey(rootbuf, cur->root, 1) < 0) return done(-1);
  if (propagate) {
    propagate = false;
    if (rootbuf.count == 0) {
      uint32_t old = cur->root;
      cur->root = rootbuf.left;
      if (bfFree(curfile, old) < 0) return done(-1);
    } else if (nodWrite(curfile, cur->root, &rootbuf) < 0) {
      return done(-1);
    }
  }
  return done(foundrec);
}

namespace {
int64_t nextkey(int file, uint8_t* out, bool onentry);
}  // namespace

int64_t ixFind(int file, const uint8_t* key) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  insmode = false;
  int64_t r = done(search(key, 0, false));
  if (r != 0) return r;
  if (cur->dupflag == 0) return 0;
  // The cursor rests just before the first key equal to key, if any.
  uint8_t out[kKeyMax + 1];
  r = nextkey(file, out, false);
  if (r <= 0) return r;
  return keycmp(cmplen, out, key) == 0 ? r : 0;
}

namespace {

// The entry (key, rec) by the serial last seen with rec, when that entry is
// still there: rec with the cursor on it, else 0 (cursor anywhere).
int64_t findbyserial(const uint8_t* key, uint32_t rec) {
  if (cur->dupflag == 0 || cur->nkeys == 0 || rec >= cur->serialof.size()) return 0;
  if (cur->serialof[rec] == 0) return 0;
  uint32_t serial = cur->serialof[rec] - 1;
  uint8_t k[kKeyMax + 1] = {};
  std::memcpy(k, key, size_t(cmplen));
  put24(k + cmplen, serial);
  insmode = false;
  // Serials are never issued twice, so an entry with this key and serial
  // is the one entry of rec under key, or belongs to another record.
  if (done(search(k, 0, true)) != int64_t(rec)) return 0;
  // The cursor holds the key as stored, as a walk would leave it.
  std::memcpy(cur->curkey, foundkey, size_t(klen));
  return rec;
}

// The compared part of key as the comparison sees it (a-z upper-cased, cut
// at the first zero): the name of its run of equal keys.
std::string runname(const uint8_t* key) {
  std::string s;
  for (int i = 0; i < cmplen && key[i] != 0; i++)
    s.push_back(key[i] >= 'a' && key[i] <= 'z' ? char(key[i] - ('a' - 'A')) : char(key[i]));
  return s;
}

// Notes the serial of every entry equal to key in the subtree of node n,
// in one pass that reads each node of the run's range once.  Child i of a
// node holds the keys between entries i - 1 and i, so only the children
// whose range can hold key are entered.  *budget bounds the nodes visited
// (the nodes in use), so that a damaged tree whose children meet again
// cannot make the pass run on.  0, or -1 (a failed read, damage).
int fillnode(uint32_t n, const uint8_t* key, int level, uint32_t* budget) {
  if (level > kMaxDepth || *budget == 0) return -1;
  (*budget)--;
  const uint8_t* p = pageGet(curfile, n);
  if (p == nullptr) return -1;
  // A copy: the children's reads may take the page for another node.
  uint8_t b[kMaxNodeSize];
  std::memcpy(b, p, size_t(cur->blocksize));
  int count = int8_t(b[0]);
  if (count < 1 || count > kNodeKeys) return -1;
  for (int i = 0; i <= count; i++) {
    const uint8_t* below = i > 0 ? b + nodeentryoff(klen, i - 1) : nullptr;
    const uint8_t* above = i < count ? b + nodeentryoff(klen, i) : nullptr;
    uint32_t child = below == nullptr ? get24(b + 1) : get24(below + klen);
    if (child != 0 && (below == nullptr || keycmp(cmplen, below, key) <= 0) &&
        (above == nullptr || keycmp(cmplen, above, key) >= 0) &&
        fillnode(child, key, level + 1, budget) < 0)
      return -1;
    if (above == nullptr) break;
    int c = keycmp(cmplen, above, key);
    if (c > 0) break;
    if (c == 0) remember(get24(above + klen + 3), above);
  }
  return 0;
}

}  // namespace

int64_t ixFindPair(int file, const uint8_t* key, uint32_t rec) {
  if (!use(file)) return 0;
  if (findbyserial(key, rec) == int64_t(rec)) return rec;
  if (cur->dupflag == 0) {
    int64_t r = ixFind(file, key);
    return r == rec ? r : 0;
  }
  // The first lookup in a run of equal keys since the open notes the
  // serial of every entry of the run; from then on the serial of each of
  // its entries is known (every insert notes its own), so the entry of rec
  // is found by its serial or is not there.  Each run is walked at most
  // once per open.
  std::string run = runname(key);
  if (cur->filledruns.count(run) != 0 || cur->root == 0) return 0;
  uint32_t budget = cur->inuse + 1;
  if (fillnode(cur->root, key, 1, &budget) < 0) return 0;
  cur->filledruns.insert(run);
  return findbyserial(key, rec) == int64_t(rec) ? rec : 0;
}

int64_t ixSeek(int file, const uint8_t* key, uint8_t* out) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  insmode = false;
  if (done(search(key, 0, false)) < 0) return -1;
  IndexNode N;
  while (cur->depth > 0) {
    if (nodRead(curfile, cur->path[cur->depth - 1], &N) < 0) return done(-1);
    for (int j = 0; j < N.count; j++) {
      if (keycmp(cmplen, key, N.e[j].key) <= 0) return done(land(N.e[j], out));
    }
    cur->depth--;
  }
  return ixLast(file, out);
}

int64_t ixFirst(int file, uint8_t* out) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  return done(firstlast(true, out));
}

int64_t ixLast(int file, uint8_t* out) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  return done(firstlast(false, out));
}

namespace {

// The key after the cursor.  Each step lands on a key above the cursor's,
// so a walk ends however the tree is damaged: a child that holds no such
// key is damage.  onentry: the cursor is on an entry (not left by a search
// that found nothing), so the last key, when nothing is above, is that
// entry's key; another one is damage too.
int64_t nextkey(int file, uint8_t* out, bool onentry) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  if (cur->depth <= 0) return -1;
  uint8_t was[kKeyMax + 1];
  std::memcpy(was, cur->curkey, sizeof was);
  IndexNode N;
  if (nodRead(curfile, cur->path[cur->depth - 1], &N) < 0) return done(-1);
  int i = N.count - 1;
  while (i >= 0 && entcmp(N.e[i].key, cur->curkey) > 0) i--;
  uint32_t child = i < 0 ? N.left : N.e[i].right;
  if (child != 0) {
    IndexNode C;
    for (;;) {
      if (pathpush(child, &C) < 0) return done(-1);
      if (C.left == 0) break;
      child = C.left;
    }
    if (entcmp(C.e[0].key, was) <= 0) return done(-1);
    return done(land(C.e[0], out));
  }
  if (i < N.count - 1) return done(land(N.e[i + 1], out));
  for (;;) {
    cur->depth--;
    if (cur->depth == 0) {
      int64_t r = ixLast(file, out);
      if (r > 0 && onentry && entcmp(cur->curkey, was) != 0) return -1;
      return r;
    }
    if (nodRead(curfile, cur->path[cur->depth - 1], &N) < 0) return done(-1);
    for (int j = 0; j < N.count; j++) {
      if (entcmp(N.e[j].key, cur->curkey) > 0) return done(land(N.e[j], out));
    }
  }
}

}  // namespace

int64_t ixNext(int file, uint8_t* out) { return nextkey(file, out, true); }

// As ixNext, each step lands below the cursor's key, and at the first key
// the cursor's own.
int64_t ixPrev(int file, uint8_t* out) {
  if (!use(file)) return -1;
  if (cur->nkeys == 0) return 0;
  if (cur->depth <= 0) return -1;
  uint8_t was[kKeyMax + 1];
  std::memcpy(was, cur->curkey, sizeof was);
  IndexNode N;
  if (nodRead(curfile, cur->path[cur->depth - 1], &N) < 0) return done(-1);
  int i = 0;
  while (i < N.count && entcmp(N.e[i].key, cur->curkey) < 0) i++;
  if (N.left != 0) {
    uint32_t child = i == 0 ? N.left : N.e[i - 1].right;
    IndexNode C;
    for (;;) {
      if (pathpush(child, &C) < 0) return done(-1);
      uint32_t next = C.e[C.count - 1].right;
      if (next == 0) break;
      child = next;
    }
    if (entcmp(C.e[C.count - 1].key, was) >= 0) return done(-1);
    return done(land(C.e[C.count - 1], out));
  }
  if (i > 0) return done(land(N.e[i - 1], out));
  for (;;) {
    cur->depth--;
    if (cur->depth == 0) {
      int64_t r = ixFirst(file, out);
      if (r > 0 && entcmp(cur->curkey, was) != 0) return -1;
      return r;
    }
    if (nodRead(curfile, cur->path[cur->depth - 1], &N) < 0) return done(-1);
    for (int j = N.count - 1; j >= 0; j--) {
      if (entcmp(N.e[j].key, cur->curkey) < 0) return done(land(N.e[j], out));
    }
  }
}

void ixSavePos(int file, IxPos* pos) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return;
  pos->depth = f->depth;
  std::memcpy(pos->path, f->path, sizeof pos->path);
  std::memcpy(pos->curkey, f->curkey, sizeof pos->curkey);
}

void ixRestorePos(int file, const IxPos* pos) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return;
  f->depth = pos->depth;
  std::memcpy(f->path, pos->path, sizeof f->path);
  std::memcpy(f->curkey, pos->curkey, sizeof f->curkey);
}

}  // namespace vx
