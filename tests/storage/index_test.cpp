// Index operations on one index file: splits, borrowing and merging,
// duplicates, the cursor at the ends, seek, and key comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/blockfile.h"
#include "storage/format.h"
#include "storage/index.h"
#include "storage/pagecache.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

struct Key {
  uint8_t b[21] = {};
  explicit Key(const std::string& s) { std::memcpy(b, s.data(), std::min<size_t>(s.size(), 20)); }
};

// A node as it is on disk (through the cache, so unsynced changes count).
struct Node {
  int count;
  uint32_t left;
  std::vector<std::string> keys;
  std::vector<uint32_t> rights, recs;
};

class Index : public StorageTest {
 protected:
  int f = -1;
  int k = 4;
  void open(int length, int dups) {
    ASSERT_EQ(bfCreate("i.nx0", length, kKindIndex, dups), 0);
    f = bfOpen("i.nx0");
    ASSERT_GE(f, 0);
    k = bfEntry(f)->keylen;
  }
  Node node(uint32_t n) {
    const uint8_t* p = pageGet(f, n);
    Node r{};
    if (p == nullptr) return r;
    r.count = p[0];
    r.left = get24(p + 1);
    for (int i = 0; i < r.count; i++) {
      const uint8_t* q = p + nodeentryoff(k, i);
      r.keys.push_back(std::string(reinterpret_cast<const char*>(q), strnlen(reinterpret_cast<const char*>(q), size_t(bfKeyLen(f)))));
      r.rights.push_back(get24(q + k));
      r.recs.push_back(get24(q + k + 3));
    }
    return r;
  }
  std::string name(int i) {
    char b[8];
    std::snprintf(b, sizeof b, "k%02d", i);
    return b;
  }
  void insert(int i) { ASSERT_EQ(ixInsert(f, Key(name(i)).b, uint32_t(100 + i)), 100 + i); }
  std::vector<std::string> keysof(uint32_t n) { return node(n).keys; }
  std::vector<std::string> names(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; i++) v.push_back(name(i));
    return v;
  }
  // Every record in key order through ixFirst / ixNext.
  std::vector<int64_t> walk() {
    std::vector<int64_t> v;
    int64_t r = ixFirst(f, nullptr);
    while (r > 0) {
      if (!v.empty() && v.back() == r) break;
      v.push_back(r);
      r = ixNext(f, nullptr);
    }
    return v;
  }
};

TEST_F(Index, FifteenthKeySplitsRootLeafSevenOneSeven) {
  // Wherever the 15th key falls, the 8th of the 15 goes up.
  for (int last : {0, 6, 7, 8, 14}) {
    SCOPED_TRACE("15th key is number " + std::to_string(last) + " in order");
    bfAbandonAll();
    std::remove("i.nx0");
    open(4, 0);
    for (int i = 0; i < 15; i++)
      if (i != last) insert(i);
    Node root = node(1);
    ASSERT_EQ(root.count, 14);
    insert(last);
    EXPECT_EQ(bfEntry(f)->root, 3u);
    Node r = node(3);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.keys[0], name(7));
    EXPECT_EQ(r.recs[0], 107u);
    EXPECT_EQ(r.left, 1u);
    EXPECT_EQ(r.rights[0], 2u);
    EXPECT_EQ(keysof(1), names(0, 6));
    EXPECT_EQ(keysof(2), names(8, 14));
    EXPECT_EQ(bfCount(f), 15u);
    // The cursor rests on the new key after the split.
    uint8_t out[21];
    int64_t next = ixNext(f, out);
    EXPECT_EQ(next, last == 14 ? 114 : 100 + last + 1);
  }
}

TEST_F(Index, DeleteBorrowsOrMergesWithSibling) {
  // Tree of two leaves under one root; keys 0..6 | 7 | 8..14, plus extras.
  struct Case {
    const char* what;
    std::vector<int> extra;  // inserted after the 15
    int del;
    std::vector<std::string> left, root, right;  // right empty: merged
  };
  std::vector<Case> cases = {
      {"borrow from right", {20}, 3,
       {"k00", "k01", "k02", "k04", "k05", "k06", "k07"}, {"k08"},
       {"k09", "k10", "k11", "k12", "k13", "k14", "k20"}},
      {"borrow from left", {}, 10, {}, {}, {}},  // checked below
      {"merge into left", {}, 3,
       {"k00", "k01", "k02", "k04", "k05", "k06", "k07", "k08", "k09", "k10", "k11", "k12",
        "k13", "k14"},
       {}, {}},
      {"merge right into left", {}, 12,
       {"k00", "k01", "k02", "k03", "k04", "k05", "k06", "k07", "k08", "k09", "k10", "k11",
        "k13", "k14"},
       {}, {}},
      {"separator replaced by predecessor", {20}, 7,
       {"k00", "k01", "k02", "k03", "k04", "k05", "k06"}, {"k08"},
       {"k09", "k10", "k11", "k12", "k13", "k14", "k20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bfAbandonAll();
    std::remove("i.nx0");
    open(4, 0);
    for (int i = 0; i < 15; i++) insert(i);
    for (int e : c.extra) insert(e);
    if (std::string(c.what) == "borrow from left") {
      // An extra key makes the left leaf 8 long; the right one then drops.
      ASSERT_EQ(ixInsert(f, Key("k03a").b, 200), 200);
      ASSERT_EQ(ixDelete(f, Key(name(c.del)).b), 100 + c.del);
      EXPECT_EQ(keysof(1), (std::vector<std::string>{"k00", "k01", "k02", "k03", "k03a", "k04", "k05"}));
      EXPECT_EQ(keysof(3), (std::vector<std::string>{"k06"}));
      EXPECT_EQ(keysof(2), (std::vector<std::string>{"k07", "k08", "k09", "k11", "k12", "k13", "k14"}));
      continue;
    }
    ASSERT_EQ(ixDelete(f, Key(name(c.del)).b), 100 + c.del);
    if (c.right.empty()) {
      // The root emptied: the merged leaf is the root, the others are free.
      EXPECT_EQ(bfEntry(f)->root, 1u);
      EXPECT_EQ(keysof(1), c.left);
      EXPECT_EQ(bfEntry(f)->inuse, 1u);
      EXPECT_EQ(bfEntry(f)->freehead, 3u) << "old root freed last";
    } else {
      EXPECT_EQ(keysof(1), c.left);
      EXPECT_EQ(keysof(3), c.root);
      EXPECT_EQ(keysof(2), c.right);
    }
    EXPECT_EQ(bfCount(f), uint32_t(14 + c.extra.size()));
  }
}

TEST_F(Index, DeletingLastKeyEmptiesTree) {
  open(4, 0);
  insert(1);
  EXPECT_EQ(ixDelete(f, Key(name(1)).b), 101);
  EXPECT_EQ(bfEntry(f)->root, 0u);
  EXPECT_EQ(bfEntry(f)->inuse, 0u);
  EXPECT_EQ(bfEntry(f)->freehead, 1u);
  EXPECT_EQ(ixFirst(f, nullptr), 0);
  EXPECT_EQ(ixDelete(f, Key(name(1)).b), 0);
  // The freed node is reused for the next root.
  insert(2);
  EXPECT_EQ(bfEntry(f)->root, 1u);
}

TEST_F(Index, DuplicatesComeBackInInsertionOrder) {
  open(8, 1);
  std::vector<uint32_t> recs = {50, 30, 90, 10, 70};
  for (uint32_t r : recs) ASSERT_EQ(ixInsert(f, Key("Same").b, r), r);
  ASSERT_EQ(ixInsert(f, Key("Other").b, 5), 5);
  ASSERT_EQ(ixInsert(f, Key("SAME").b, 20), 20);  // equal without regard to case
  for (int i = 0; i < 20; i++) ASSERT_EQ(ixInsert(f, Key("Zed" + std::to_string(i)).b, 200 + i), 200 + i);
  std::vector<int64_t> got = walk();
  std::vector<int64_t> want = {5, 50, 30, 90, 10, 70, 20};
  got.resize(want.size());
  EXPECT_EQ(got, want);
  EXPECT_EQ(ixFind(f, Key("same").b), 50);
  EXPECT_EQ(ixFindPair(f, Key("same").b, 10), 10);
  EXPECT_EQ(ixFindPair(f, Key("same").b, 11), 0);
  EXPECT_EQ(ixDelete(f, Key("same").b), 50);
  EXPECT_EQ(ixFind(f, Key("same").b), 30) << "the earliest one still there";
  EXPECT_EQ(ixFind(f, Key("sam").b), 0);
}

TEST_F(Index, CursorEndsSeekAndComparison) {
  open(6, 0);
  for (int i = 1; i <= 40; i++) insert(i);
  uint8_t out[21];
  // Next on the last key and prev on the first give the same record again.
  EXPECT_EQ(ixLast(f, out), 140);
  EXPECT_EQ(ixNext(f, out), 140);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "k40");
  EXPECT_EQ(ixFirst(f, out), 101);
  EXPECT_EQ(ixPrev(f, out), 101);
  EXPECT_EQ(ixNext(f, out), 102);
  EXPECT_EQ(ixPrev(f, out), 101);

  struct Seek {
    const char* key;
    int64_t rec;
  } seeks[] = {
      {"k", 101},      // before everything: the first
      {"K2", 120},     // a prefix, other case
      {"k205", 121},   // between two keys
      {"k33", 133},    // exact
      {"zzz", 140},    // past the end: the last
  };
  for (const Seek& s : seeks) EXPECT_EQ(ixSeek(f, Key(s.key).b, out), s.rec) << s.key;
  // Seek leaves a cursor that walks on.
  ixSeek(f, Key("k205").b, out);
  EXPECT_EQ(ixNext(f, out), 122);

  struct Cmp {
    const char *a, *b;
    int sign;
  } cmps[] = {{"acme", "ACME", 0}, {"Acme", "acmf", -1}, {"b", "A", 1}, {"[", "a", 1}};
  for (const Cmp& c : cmps) {
    int r = keycmp(6, Key(c.a).b, Key(c.b).b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  uint8_t a[6] = {'a', 'b', 0, 'x', 'y', 'z'}, b[6] = {'A', 'B', 0, 'q', 'r', 's'};
  EXPECT_EQ(keycmp(6, a, b), 0) << "bytes after the zero do not count";

  // Without duplicates an equal key is refused: the existing record comes back.
  EXPECT_EQ(ixInsert(f, Key("K07").b, 999), 107);
  EXPECT_EQ(bfCount(f), 40u);
}

TEST_F(Index, DamagedNodesGiveFailures) {
  open(4, 0);
  for (int i = 0; i < 30; i++) insert(i);
  ASSERT_EQ(bfClose(f), 0);
  int bs = nodeblocksize(4);
  struct Case {
    const char* what;
    uint32_t node;
    int offset;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count above 14", 1, 0, {15}},
      {"count zero", 2, 0, {0}},
      {"negative count", 1, 0, {0x90}},
      {"child beyond the file", 3, 1, {0x7F, 0, 0}},
      {"child pointing at its parent", 1, 4 + 4, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> saved = filebytes("i.nx0");
    patchfile("i.nx0", kHeaderSize + long(c.node - 1) * bs + c.offset, c.bytes);
    f = bfOpen("i.nx0");
    ASSERT_GE(f, 0);
    // Somewhere in a full walk and in a search for every key the damage is met.
    bool failed = false;
    for (int i = 0; i < 30 && !failed; i++) failed = ixFind(f, Key(name(i)).b) < 0;
    int64_t r = ixFirst(f, nullptr);
    for (int n = 0; n < 40 && r > 0; n++) r = ixNext(f, nullptr);
    failed = failed || r < 0;
    EXPECT_TRUE(failed);
    bfDrop(f);
    std::FILE* out = std::fopen("i.nx0", "wb");
    std::fwrite(saved.data(), 1, saved.size(), out);
    std::fclose(out);
  }
}

// An entry among many equal keys is found by the serial last seen with its
// record; that serial is only a hint, so a missing, wrong or stale one must
// give the same answer and the same cursor as a walk through the equal keys.
TEST_F(Index, PairAmongEqualKeysWhateverTheSerialHint) {
  enum Hint { kFromInsert, kForgotten, kOtherRecords, kUnissued };
  struct Case {
    const char* what;
    Hint hint;
  };
  const Case cases[] = {
      {"hint from the insert", kFromInsert},
      {"no hint (as after a reopen)", kForgotten},
      {"hint naming another record's entry", kOtherRecords},
      {"hint of a serial never issued", kUnissued},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bfAbandonAll();
    std::remove("i.nx0");
    open(8, 1);
    // 60 equal keys spread over several leaves, between other keys.
    for (int i = 0; i < 20; i++) ASSERT_EQ(ixInsert(f, Key("Alpha" + std::to_string(i)).b, 500 + i), 500 + i);
    for (uint32_t r = 100; r < 160; r++) ASSERT_EQ(ixInsert(f, Key("Same").b, r), r);
    for (int i = 0; i < 20; i++) ASSERT_EQ(ixInsert(f, Key("Zed" + std::to_string(i)).b, 600 + i), 600 + i);
    std::vector<uint32_t>& hints = bfEntry(f)->serialof;
    ASSERT_GE(hints.size(), 160u);
    if (c.hint == kForgotten) hints.clear();
    if (c.hint == kOtherRecords) {
      std::vector<uint32_t> was = hints;
      for (uint32_t r = 100; r < 160; r++) hints[r] = was[r == 159 ? 100 : r + 1];
    }
    if (c.hint == kUnissued)
      for (uint32_t r = 100; r < 160; r++) hints[r] = 0xFFFFF0;

    for (uint32_t r = 100; r < 160; r++) {
      ASSERT_EQ(ixFindPair(f, Key("SAME").b, r), r) << r;
      // The cursor is on that entry: the walk goes on from it.
      uint8_t out[21];
      EXPECT_EQ(ixNext(f, out), r == 159 ? 600 : r + 1) << r;
    }
    EXPECT_EQ(ixFindPair(f, Key("same").b, 99), 0);
    EXPECT_EQ(ixFindPair(f, Key("Alpha1").b, 120), 0) << "the record is under another key";
    EXPECT_EQ(ixFindPair(f, Key("Zed3").b, 603), 603);

    // Taken out through the cursor, the pair is gone; its hint is stale.
    ASSERT_EQ(ixFindPair(f, Key("same").b, 130), 130);
    ASSERT_EQ(ixDelete(f, nullptr), 130);
    EXPECT_EQ(ixFindPair(f, Key("same").b, 130), 0);
    EXPECT_EQ(ixFindPair(f, Key("same").b, 131), 131);
    // Put back with a new serial, it is found under that one, last in line.
    ASSERT_EQ(ixInsert(f, Key("same").b, 130), 130);
    EXPECT_EQ(ixFindPair(f, Key("same").b, 130), 130);
    uint8_t out[21];
    EXPECT_EQ(ixNext(f, out), 600) << "the re-inserted entry sorts after every other";
    EXPECT_EQ(bfCount(f), 100u);
  }
}

}  // namespace
