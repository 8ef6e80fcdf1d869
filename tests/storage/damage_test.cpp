// Damaged database files: random damage to a real company-like database
// (bytes flipped, header fields, node counts, 24-bit node and record
// numbers, blocks copied over others, files cut short or grown), then the
// handle operations on whatever still opens.  What must hold for damaged
// input: no out-of-bounds access (the sanitizers report it), every call
// gives one of its documented results, walks end, and the engine never
// ends the process over it.  Next to the random rounds, one fixed case for
// each fault they found.
#include <gtest/gtest.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "storage/errtext.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/format.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

const char* const kFiles[4] = {"co.dt", "co.nx0", "co.nx1", "co.nx2"};
const int kOff[3] = {kNameOff, kProdOff, kSicOff};
const int kLen[3] = {kNameLen, kProdLen, kSicLen};
constexpr int kRecords = 300;

void writebytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::string namefor(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Firm %04d Holdings", (i * 7919) % 10000);
  return buf;
}
std::string prodfor(int i) {
  static const char* p[] = {"Widgets", "Steel", "Paper", "Software", "Food", "Chemicals"};
  return p[i % 6];
}
std::string sicfor(int i) { return std::to_string(3000 + (i % 9) * 11); }

class Damage : public StorageTest {
 protected:
  PosixFileSys nosync{false};
  ScriptedPlatform plat;
  std::vector<uint8_t> pristine[4];

  void SetUp() override {
    damagedfiles_ = true;
    StorageTest::SetUp();
    if (HasFatalFailure()) return;
    // Durability is not under test: writes keep their order, no flushes.
    setfilesys(&nosync);
    // The engine's fatal exit throws ScriptEnd here instead of ending the run.
    setplatform(&plat);
    ASSERT_NO_FATAL_FAILURE(makecompanydb("co"));
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    for (int i = 0; i < kRecords; i++)
      ASSERT_EQ(btAdd(h, company(namefor(i), prodfor(i), sicfor(i), uint32_t(i)).data()), 1);
    // Some deletes, so that the free chains are not empty.
    for (int r = 5; r < 60; r += 6) {
      ASSERT_EQ(btGoto(h, r), 1);
      ASSERT_EQ(btDelete(h), 1);
    }
    ASSERT_EQ(btCheck(h), "");
    ASSERT_EQ(btClose(h), 1);
    for (int i = 0; i < 4; i++) {
      pristine[i] = filebytes(kFiles[i]);
      ASSERT_FALSE(pristine[i].empty());
    }
  }

  void TearDown() override {
    setplatform(nullptr);
    StorageTest::TearDown();
  }

  void restore() {
    btAbandonAll();
    for (int i = 0; i < 4; i++) writebytes(kFiles[i], pristine[i]);
  }

  static int blocksize(const std::vector<uint8_t>& f) { return int(le(f, 75, 2)); }
  static int keylen(const std::vector<uint8_t>& f) { return int(le(f, 69, 2)); }
};

// Runs a random mix of handle operations on an open (possibly damaged)
// database, checking only that every result is a documented one and that
// walks end.
class Exerciser {
 public:
  Exerciser(int h, std::mt19937& rng) : h_(h), rng_(rng), buf_(kRecLen) {}

  void run(int ops) {
    for (int k = 0; k < ops && !::testing::Test::HasFailure(); k++) {
      one();
      // Record 1 describes the database; it is never a current record.
      EXPECT_NE(btCurrent(h_, nullptr), 1);
    }
  }

 private:
  int h_;
  std::mt19937& rng_;
  std::vector<uint8_t> buf_;
  int added_ = 0;

  int pick(int n) { return int(rng_() % unsigned(n)); }
  static void result01(int r, const char* what) {
    EXPECT_TRUE(r == 0 || r == 1) << what << " returned " << r;
  }

  std::vector<uint8_t> randomrecord() {
    std::string name = pick(3) == 0 ? namefor(pick(kRecords)) : "New " + std::to_string(added_++);
    std::vector<uint8_t> r = company(name, prodfor(pick(6)), sicfor(pick(9)), rng_());
    if (pick(8) == 0)
      for (int j = 0; j < 4; j++) r[size_t(kOff[pick(3)] + pick(15))] = uint8_t(rng_());
    return r;
  }

  // A walk from one end: it must reach the other end (or fail) within a
  // bound far above any number of keys the files can hold.
  void walk(bool backwards) {
    result01(btSetIndex(h_, pick(3)), "btSetIndex");
    int r = backwards ? btLast(h_, buf_.data()) : btFirst(h_, buf_.data());
    result01(r, backwards ? "btLast" : "btFirst");
    if (r != 1) return;
    const int bound = 20000;
    int steps = 0;
    for (;; steps++) {
      ASSERT_LT(steps, bound) << "a " << (backwards ? "backward" : "forward") << " walk never ends";
      r = backwards ? btPrev(h_, buf_.data()) : btNext(h_, buf_.data());
      result01(r, backwards ? "btPrev" : "btNext");
      if (r != 1) return;
      int s = btStatus();
      ASSERT_TRUE(s == BT_MOVED || s == BT_AT_FIRST || s == BT_AT_LAST) << "status " << s;
      if (s != BT_MOVED) return;
    }
  }

  void one() {
    switch (pick(12)) {
      case 0: walk(false); break;
      case 1: walk(true); break;
      case 2: {  // a short walk from the current record
        for (int s = 0; s < 30; s++) result01(pick(2) ? btNext(h_, buf_.data()) : btPrev(h_, buf_.data()), "step");
        break;
      }
      case 3: {
        result01(btSetIndex(h_, pick(3)), "btSetIndex");
        std::vector<uint8_t> q = randomrecord();
        if (pick(2)) {
          for (int i = 0; i < 3; i++) q[size_t(kOff[i] + 1 + pick(kLen[i] - 1))] = 0;
          result01(btFind(h_, q.data()), "btFind");
        } else {
          result01(btFindExact(h_, q.data()), "btFindExact");
        }
        break;
      }
      case 4: result01(btAdd(h_, randomrecord().data()), "btAdd"); break;
      case 5: result01(btUpdate(h_, randomrecord().data()), "btUpdate"); break;
      case 6: result01(btDelete(h_), "btDelete"); break;
      case 7: {
        RecNum r = RecNum(pick(kRecords + 40));
        result01(btGoto(h_, r), "btGoto");
        break;
      }
      case 8: {
        int i = pick(3);
        std::string key = namefor(pick(kRecords)).substr(0, size_t(kLen[i]));
        RecNum r = RecNum(pick(kRecords));
        RecNum got = btLocate(h_, i, key.c_str(), r);
        EXPECT_TRUE(got == 0 || (got == r && r != 0) || (r == 0 && got > 0)) << "btLocate " << got;
        break;
      }
      case 9: {
        int32_t c = btCount(h_);
        EXPECT_GE(c, -1);
        RecNum cur = btCurrent(h_, buf_.data());
        EXPECT_GE(cur, 0);
        break;
      }
      case 10:
        // The full check reads everything: now and then.
        if (pick(4) == 0) {
          (void)btCheck(h_);
        } else {
          result01(btSetIndex(h_, pick(4) - 1), "btSetIndex");
        }
        break;
      default: result01(btSync(h_), "btSync"); break;
    }
  }
};

// One random change to the bytes b of a file whose undamaged header gave
// block size bs and key length k.  Returns a line saying what.
std::string damage(std::vector<uint8_t>& b, int bs, int k, bool isindex, std::mt19937& rng) {
  auto pick = [&rng](uint32_t n) { return n == 0 ? 0u : uint32_t(rng() % n); };
  std::ostringstream what;
  uint32_t nblocks = bs > 0 && b.size() > size_t(kHeaderSize) ? uint32_t((b.size() - kHeaderSize) / size_t(bs)) : 0;
  auto blockat = [&](uint32_t n) { return size_t(kHeaderSize) + size_t(n - 1) * size_t(bs); };
  // A 24-bit number worth trying: a node near the range, another node, huge.
  auto number = [&]() -> uint32_t {
    switch (pick(4)) {
      case 0: return 0;
      case 1: return pick(nblocks + 3);
      case 2: return b.size() >= size_t(kHeaderSize) ? uint32_t(le(b, 77, 4)) : 1;  // the root: loops
      default: return pick(kMaxNum24 + 1);
    }
  };
  int kind = int(pick(isindex ? 8 : 4));
  if (!isindex && kind >= 2) kind += 4;  // record files: no node fields
  if (nblocks == 0 && (kind >= 2 && kind <= 5)) kind = 0;
  switch (kind) {
    case 0: {
      if (b.empty()) break;
      int n = 1 + int(pick(8));
      what << "flip " << n << " bytes:";
      for (int i = 0; i < n; i++) {
        size_t at = pick(uint32_t(b.size()));
        b[at] ^= uint8_t(1 + pick(255));
        what << " @" << at;
      }
      break;
    }
    case 1: {
      // Any header field but the path, flag included.
      if (b.size() < size_t(kHeaderSize)) b.resize(kHeaderSize, 0);
      size_t at = 65 + pick(kHeaderSize - 65);
      int n = 1 + int(pick(4));
      what << "header bytes @" << at << " x" << n;
      for (int i = 0; i < n && at + size_t(i) < size_t(kHeaderSize); i++) b[at + size_t(i)] = uint8_t(rng());
      // Mostly keep the flag clear, or every such round is refused at once.
      if (pick(4) != 0) b[89] = b[90] = 0;
      break;
    }
    case 2: {
      uint32_t n = 1 + pick(nblocks);
      static const uint8_t counts[] = {0, 1, 6, 7, 13, 14, 15, 20, 0x7F, 0x80, 0xFF};
      uint8_t c = pick(2) ? counts[pick(sizeof counts)] : uint8_t(rng());
      b[blockat(n)] = c;
      what << "node " << n << " count " << int(c);
      break;
    }
    case 3: {
      uint32_t n = 1 + pick(nblocks);
      int e = int(pick(kNodeKeys));
      size_t at = blockat(n) + (pick(3) == 0 ? 1 : size_t(nodeentryoff(k, e) + k + (pick(2) ? 0 : 3)));
      uint32_t v = number();
      put24(&b[at], v);
      what << "node " << n << " 24-bit @" << at << " = " << v;
      break;
    }
    case 4: {
      uint32_t from = 1 + pick(nblocks), to = 1 + pick(nblocks);
      std::memmove(&b[blockat(to)], &b[blockat(from)], size_t(bs));
      what << "block " << from << " copied over " << to;
      break;
    }
    case 5: {
      // Keys of one node scrambled: order broken inside and across nodes.
      uint32_t n = 1 + pick(nblocks);
      int e1 = int(pick(kNodeKeys)), e2 = int(pick(kNodeKeys));
      uint8_t* p = &b[blockat(n)];
      for (int j = 0; j < k; j++) std::swap(p[nodeentryoff(k, e1) + j], p[nodeentryoff(k, e2) + j]);
      if (pick(2)) p[nodeentryoff(k, e1)] = uint8_t(pick(2) ? 0 : 0xFF);
      what << "node " << n << " keys " << e1 << " and " << e2 << " swapped";
      break;
    }
    case 6: {
      size_t len = pick(uint32_t(b.size()));
      b.resize(len);
      what << "truncated to " << len;
      break;
    }
    default: {
      size_t more = 1 + pick(uint32_t(3 * (bs > 0 ? bs : 100)));
      bool junk = pick(2);
      for (size_t i = 0; i < more; i++) b.push_back(junk ? uint8_t(rng()) : 0);
      what << "extended by " << more << (junk ? " random" : " zero") << " bytes";
      break;
    }
  }
  return what.str();
}

// Opens the damaged files and exercises what opens, twice (the second time
// on what the first left behind).  The fatal exit ends in ScriptEnd.
void openandrun(std::mt19937& rng, int ops, int* opened) {
  for (int pass = 0; pass < 2; pass++) {
    try {
      int h = btOpen("co");
      ASSERT_GE(h, 0);
      if (h == 0) return;
      ++*opened;
      Exerciser(h, rng).run(ops);
      int c = btClose(h);
      EXPECT_TRUE(c == 0 || c == 1) << "btClose returned " << c;
    } catch (const ScriptEnd& e) {
      FAIL() << "the engine ended the run over damaged files (status " << e.status << ")";
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(Damage, RandomDamageNeverReadsOutOfBoundsNorEndsTheRun) {
  const uint32_t seed = 0x5EED0D17u;
  const int rounds = 250;
  std::mt19937 rng(seed);
  int opened = 0;
  for (int round = 0; round < rounds; round++) {
    restore();
    std::vector<std::string> what;
    std::vector<uint8_t> now[4] = {pristine[0], pristine[1], pristine[2], pristine[3]};
    int files = 1 + int(rng() % 2);
    for (int d = 0; d < files; d++) {
      // Index files mostly: their nodes are where the structure is.
      int f = rng() % 5 == 0 ? 0 : 1 + int(rng() % 3);
      std::vector<uint8_t>& b = now[f];
      int changes = 1 + int(rng() % 3);
      for (int c = 0; c < changes; c++) what.push_back(std::string(kFiles[f]) + ": " + damage(b, blocksize(pristine[f]), keylen(pristine[f]), f != 0, rng));
      writebytes(kFiles[f], b);
    }
    std::string trace = "seed " + std::to_string(seed) + " round " + std::to_string(round);
    for (const std::string& w : what) trace += "\n  " + w;
    SCOPED_TRACE(trace);
    openandrun(rng, 25, &opened);
    if (HasFailure()) return;
  }
  // The damage is neither all refused nor all harmless to opening.
  EXPECT_GT(opened, rounds / 4);
  EXPECT_LT(opened, 2 * rounds);
}

// The description record (record 1 of the record file): fixed damage that
// must be refused, fixed damage that leaves it valid but wrong, and random
// bytes.
TEST_F(Damage, DescriptionRecord) {
  struct Case {
    const char* what;
    int at;  // offset inside record 1
    std::vector<uint8_t> bytes;
    bool opens;
  };
  const Case cases[] = {
      {"no indexes", 0, {0, 0}, false},
      {"six indexes", 0, {6, 0}, false},
      {"count 0xFFFF", 0, {0xFF, 0xFF}, false},
      {"negative offset", 2, {0xFF, 0xFF}, false},
      {"key length 0", 4, {0, 0}, false},
      {"key length 21", 4, {21, 0}, false},
      {"key past the record", 2, {0x40, 0x08}, false},
      {"name key 17 long (index has 20)", 4, {17, 0}, false},
      {"two indexes only", 0, {2, 0}, true},
      {"name key moved to the product field", 2, {209, 0}, true},
      {"product key near the record end", 2 + 4, {0x20, 0x08}, true},
  };
  std::mt19937 rng(77);
  int opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    patchfile("co.dt", kHeaderSize + c.at, c.bytes);
    int h = btOpen("co");
    EXPECT_EQ(h > 0, c.opens);
    if (h > 0) btClose(h);
    openandrun(rng, 25, &opened);
    if (HasFailure()) return;
  }
  const uint32_t seed = 4242;
  rng.seed(seed);
  for (int round = 0; round < 60; round++) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    restore();
    std::vector<uint8_t> b = pristine[0];
    for (int j = 0; j < 1 + int(rng() % 4); j++) b[size_t(kHeaderSize) + rng() % 22] = uint8_t(rng());
    writebytes("co.dt", b);
    openandrun(rng, 25, &opened);
    if (HasFailure()) return;
  }
}

}  // namespace

// A key of the root out of order with the subtree beside it: a walk that
// followed the tree would come back to that key for ever.  Each step must
// land beyond the last key, so the walk stops at the damage instead.
TEST_F(Damage, KeyOutOfOrderEndsTheWalk) {
  struct Case {
    const char* what;
    bool lastentry;  // the root's last entry, else its first
    std::vector<uint8_t> key;
    bool backwards;
  };
  const Case cases[] = {
      {"first root key above every key", false, {'~'}, false},
      {"last root key below every key", true, {0x01}, true},
  };
  const std::vector<uint8_t>& nx = pristine[1];  // the name index
  int k = keylen(nx), bs = blocksize(nx);
  uint32_t root = le(nx, 77, 4);
  long node = kHeaderSize + long(root - 1) * bs;
  ASSERT_NE(get24(&nx[size_t(node) + 1]), 0u) << "the root has children";
  int count = nx[size_t(node)];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    std::vector<uint8_t> key(size_t(k), 0);
    std::copy(c.key.begin(), c.key.end(), key.begin());
    patchfile("co.nx0", node + nodeentryoff(k, c.lastentry ? count - 1 : 0), key);
    int h = btOpen("co");
    ASSERT_GT(h, 0);
    EXPECT_NE(btCheck(h).find("out of key order"), std::string::npos) << btCheck(h);
    std::vector<uint8_t> b(kRecLen);
    ASSERT_EQ(c.backwards ? btLast(h, b.data()) : btFirst(h, b.data()), 1);
    int moves = 0, r = 1;
    while (moves <= btCount(h)) {
      r = c.backwards ? btPrev(h, b.data()) : btNext(h, b.data());
      if (r != 1 || btStatus() != BT_MOVED) break;
      moves++;
    }
    // The step into the subtree beside the damaged key fails.
    EXPECT_EQ(r, 0) << "after " << moves << " moves";
    EXPECT_LT(moves, btCount(h));
    EXPECT_EQ(btCurrent(h, nullptr), 0);
    btClose(h);
  }
}

// An index entry naming record 1, the description: it is never made
// current, so an update cannot write a company record over it.
TEST_F(Damage, EntryNamingTheDescriptionRecord) {
  const std::vector<uint8_t>& nx = pristine[1];  // the name index
  int k = keylen(nx), bs = blocksize(nx);
  // Down the leftmost children to the first leaf.
  uint32_t n = le(nx, 77, 4);
  long node = 0;
  for (int depth = 0; depth < kMaxDepth; depth++) {
    node = kHeaderSize + long(n - 1) * bs;
    uint32_t left = get24(&nx[size_t(node) + 1]);
    if (left == 0) break;
    n = left;
  }
  ASSERT_NE(n, le(nx, 77, 4)) << "the tree has more than one level";
  patchfile("co.nx0", node + nodeentryoff(k, 0) + k + 3, {0, 0, 1});
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  std::vector<uint8_t> b(kRecLen);
  EXPECT_EQ(btFirst(h, b.data()), 0);
  EXPECT_EQ(btCurrent(h, nullptr), 0);
  EXPECT_EQ(btUpdate(h, company("Overwrite", "Steel", "3000").data()), 0);
  EXPECT_EQ(btGoto(h, 1), 0);
  EXPECT_EQ(btClose(h), 1);
  EXPECT_EQ(filebytes("co.dt"), pristine[0]) << "the record file is untouched";
}

namespace {

// A change the engine refuses leaves the reason in errnum, whatever an
// earlier failure left there: the screens build their messages from it.
TEST_F(Damage, ARefusedChangeSaysWhy) {
  struct Case {
    const char* what;
    bool readonly;
    void (*damage)(const std::vector<uint8_t>& nameindex);
    int (*change)(int h);
    int want;
  };
  auto firstleaf = [](const std::vector<uint8_t>& nx) {
    const int bs = int(le(nx, 75, 2));
    uint32_t n = le(nx, 77, 4);
    long node = 0;
    for (int depth = 0; depth < kMaxDepth; depth++) {
      node = kHeaderSize + long(n - 1) * bs;
      const uint32_t left = get24(&nx[size_t(node) + 1]);
      if (left == 0) break;
      n = left;
    }
    patchfile("co.nx0", node, {0});  // an entry count of 0
  };
  const Case cases[] = {
      {"a name on file", false, nullptr,
       [](int h) { return btAdd(h, company(namefor(0), "Steel", "3000").data()); }, ERR_DUPKEY},
      {"a damaged leaf", false, firstleaf,
       [](int h) { return btAdd(h, company("AAAA first of all", "Steel", "3000").data()); }, ERR_DAMAGED},
      {"opened for reading only", true, nullptr,
       [](int h) { return btAdd(h, company("New firm", "Steel", "3000").data()); }, EROFS},
      {"no current record to update", false, nullptr,
       [](int h) { return btUpdate(h, company("New firm", "Steel", "3000").data()); }, ERR_NOTONFILE},
      {"no current record to delete", false, nullptr, [](int h) { return btDelete(h); }, ERR_NOTONFILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    if (c.damage != nullptr) c.damage(pristine[1]);
    const int h = c.readonly ? btOpenRead("co") : btOpen("co");
    ASSERT_GT(h, 0) << btOpenError();
    errnum = EIO;  // left by some earlier failure
    EXPECT_EQ(c.change(h), 0);
    EXPECT_EQ(errnum, c.want) << errtext();
    EXPECT_STRNE(errtext(), "OK");
    btAbandonAll();
  }
}

}  // namespace
