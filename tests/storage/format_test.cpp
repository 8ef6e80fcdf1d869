// Byte-exact checks of the files the storage engine writes.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/blockfile.h"
#include "storage/database.h"
#include "storage/format.h"
#include "storage/index.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

// A header as the engine writes it; fields not named are zero.
std::vector<uint8_t> header(const char* path, int kind, int keylen, int blocksize,
                            uint32_t inuse = 0, uint32_t root = 0, uint32_t nkeys = 0,
                            uint32_t freehead = 0, int dup = 0, uint32_t serial = 0,
                            int updating = 0) {
  // The path is copied without its terminator: the zero fill supplies it, and the path must fit in
  // the 65 bytes before the first number. Those numbers are stored low byte first.
  std::vector<uint8_t> h(kHeaderSize, 0);
  std::memcpy(h.data(), path, std::strlen(path));
  put16le(&h[65], 7);
  put16le(&h[67], uint16_t(kind));
  put16le(&h[69], uint16_t(keylen));
  put32le(&h[71], freehead);
  put16le(&h[75], uint16_t(blocksize));
  put32le(&h[77], root);
  put32le(&h[81], nkeys);
  put32le(&h[85], inuse);
  put16le(&h[89], uint16_t(updating));
  put16le(&h[151], uint16_t(dup));
  put32le(&h[153], serial);
  return h;
}

// A file shorter than a header gives a shorter vector, so the comparison with header() fails
// instead of reading past the end.
std::vector<uint8_t> head(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin(), file.begin() + std::min<size_t>(file.size(), kHeaderSize));
}

// Block numbers start at 1, directly after the header: with 16-byte blocks, block 3 starts 32
// bytes past it. The file must hold block n, as nothing here checks the range.
std::vector<uint8_t> block(const std::vector<uint8_t>& file, int bs, uint32_t n) {
  size_t off = kHeaderSize + size_t(n - 1) * size_t(bs);
  return std::vector<uint8_t>(file.begin() + long(off), file.begin() + long(off + size_t(bs)));
}

using Format = StorageTest;

TEST_F(Format, NewIndexFiles) {
  // length is what the caller asks for, keylen what the header stores: allowing duplicates adds 3
  // bytes, so 17 becomes 20.
  struct Case {
    const char* path;
    int length, dups, keylen;
  } cases[] = {
      {"plain.nx0", 20, 0, 20},
      {"dups.nx0", 17, 1, 20},
      {"short.nx0", 1, 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(bfCreate(c.path, c.length, kKindIndex, c.dups), 0) << c.path;
    // The whole file is compared, so a new index must be a header and nothing more, with no root
    // block yet. A stored key length of 20 gives blocks of 14 * 26 + 5 = 369 bytes.
    EXPECT_EQ(filebytes(c.path),
              header(c.path, kKindIndex, c.keylen, 14 * (c.keylen + 6) + 5, 0, 0, 0, 0, c.dups))
        << c.path;
    int f = bfOpen(c.path);
    ASSERT_GE(f, 0);
    EXPECT_EQ(bfAlloc(f), 1) << "first block of a new file";
    bfDrop(f);
  }
  // Refused: key too long with duplicates, too long, empty, an existing file.
  EXPECT_EQ(bfCreate("x.nx0", 18, kKindIndex, 1), -1);
  EXPECT_EQ(bfCreate("x.nx1", 21, kKindIndex, 0), -1);
  EXPECT_EQ(bfCreate("x.nx2", 0, kKindIndex, 0), -1);
  EXPECT_EQ(bfCreate("plain.nx0", 20, kKindIndex, 0), -1);
  EXPECT_EQ(filebytes("plain.nx0").size(), size_t(kHeaderSize));
}

TEST_F(Format, NewDatabaseAndDescriptionRecord) {
  // Each pair is an offset in the record and a key length; the offset -1 ends the list.
  KeyDef defs[] = {{0, 20}, {209, 17}, {240, 15}, {-1, 0}};
  ASSERT_EQ(btCreate("co", 2103, defs, 0), 1);
  std::vector<uint8_t> dt = filebytes("co.dt");
  ASSERT_EQ(dt.size(), size_t(kHeaderSize + 2103));
  // One block is already in use, the description record, so the first record a user adds gets
  // number 2.
  EXPECT_EQ(head(dt), header("co.dt", kKindRecord, 2103, 2103, 1));
  std::vector<uint8_t> desc(2103, 0);
  // The key count, then offset and length of each key, as 16-bit numbers with the low byte first;
  // the rest of the record stays zero.
  const uint8_t pairs[] = {3, 0, 0, 0, 20, 0, 209, 0, 17, 0, 240, 0, 15, 0};
  std::memcpy(desc.data(), pairs, sizeof pairs);
  EXPECT_EQ(block(dt, 2103, 1), desc);
  for (int i = 0; i < 3; i++) {
    std::string name = "co.nx" + std::to_string(i);
    EXPECT_EQ(filebytes(name), header(name.c_str(), kKindIndex, defs[i].length,
                                      14 * (defs[i].length + 6) + 5));
  }
}

TEST_F(Format, NodesHeadersAndFreedRecordsAfterSync) {
  KeyDef defs[] = {{0, 5}, {-1, 0}};
  ASSERT_EQ(btCreate("t", 16, defs, 0), 1);
  int h = btOpen("t");
  ASSERT_GT(h, 0);
  auto rec = [](const char* key, uint8_t fill) {
    std::vector<uint8_t> r(16, fill);
    std::memset(r.data(), 0, 5);
    std::memcpy(r.data(), key, std::strlen(key));
    return r;
  };
  // The keys are added out of order, so key order and record order differ in the node checked
  // below.
  ASSERT_EQ(btAdd(h, rec("bb", 0x11).data()), 1);  // record 2
  ASSERT_EQ(btAdd(h, rec("a", 0x22).data()), 1);   // record 3
  ASSERT_EQ(btAdd(h, rec("ccc", 0x33).data()), 1); // record 4

  // Before the sync: the flags are set on disk, the counts are stale.
  EXPECT_EQ(le(filebytes("t.dt"), 89, 2), 1u);
  EXPECT_EQ(le(filebytes("t.dt"), 85, 4), 1u);

  ASSERT_EQ(btSync(h), 1);
  std::vector<uint8_t> nx = filebytes("t.nx0");
  int bs = 14 * (5 + 6) + 5;
  ASSERT_EQ(nx.size(), size_t(kHeaderSize + bs));
  EXPECT_EQ(head(nx), header("t.nx0", kKindIndex, 5, bs, 1, 1, 3));
  // The three entries end at byte 4 + 3 * 11 = 37 of 159; the unused rest must be zero as well.
  std::vector<uint8_t> node(size_t(bs), 0);
  const uint8_t entries[] = {3, 0, 0, 0,                                    // count, leftmost
                             'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 3,             // a -> record 3
                             'b', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 2,           // bb -> 2
                             'c', 'c', 'c', 0, 0, 0, 0, 0, 0, 0, 4};        // ccc -> 4
  std::memcpy(node.data(), entries, sizeof entries);
  EXPECT_EQ(block(nx, bs, 1), node);

  // Delete records 3 then 2: each freed block is zeros but its link.
  ASSERT_EQ(btGoto(h, 3), 1);
  ASSERT_EQ(btDelete(h), 1);
  ASSERT_EQ(btGoto(h, 2), 1);
  ASSERT_EQ(btDelete(h), 1);
  ASSERT_EQ(btSync(h), 1);
  std::vector<uint8_t> dt = filebytes("t.dt");
  // Two blocks remain in use, the description and record 4. The free list starts at 2, the last
  // one deleted, which links to 3, whose zero link ends the list.
  EXPECT_EQ(head(dt), header("t.dt", kKindRecord, 16, 16, 2, 0, 0, 2));
  std::vector<uint8_t> free3(16, 0), free2(16, 0);
  free2[0] = 3;
  EXPECT_EQ(block(dt, 16, 3), free3);
  EXPECT_EQ(block(dt, 16, 2), free2);
  EXPECT_EQ(block(dt, 16, 4), rec("ccc", 0x33));
  // Deleted numbers come back last-deleted first.
  ASSERT_EQ(btAdd(h, rec("d", 0x44).data()), 1);
  EXPECT_EQ(btCurrent(h, nullptr), 2);
  ASSERT_EQ(btAdd(h, rec("e", 0x55).data()), 1);
  EXPECT_EQ(btCurrent(h, nullptr), 3);
  ASSERT_EQ(btClose(h), 1);
  // Both freed blocks are used again, so the free list is empty and four blocks are in use.
  EXPECT_EQ(head(filebytes("t.dt")), header("t.dt", kKindRecord, 16, 16, 4));
}

TEST_F(Format, DuplicateSerialsAndPathOfLastOpen) {
  ASSERT_EQ(bfCreate("made.nx0", 4, kKindIndex, 1), 0);
  ASSERT_EQ(std::rename("made.nx0", "moved.nx0"), 0);
  int f = bfOpen("moved.nx0");
  ASSERT_GE(f, 0);
  uint8_t key[21] = "dup";
  // Record numbers go in descending, so the node shows that equal keys are ordered by serial and
  // not by record number.
  ASSERT_EQ(ixInsert(f, key, 9), 9);
  ASSERT_EQ(ixInsert(f, key, 8), 8);
  ASSERT_EQ(ixInsert(f, key, 7), 7);
  ASSERT_EQ(bfClose(f), 0);
  std::vector<uint8_t> nx = filebytes("moved.nx0");
  int k = 7, bs = 14 * (k + 6) + 5;
  // The header must carry the name used at the open, not the one at creation. Its serial field is
  // 2, the last serial given out, while the key count is 3.
  EXPECT_EQ(head(nx), header("moved.nx0", kKindIndex, k, bs, 1, 1, 3, 0, 1, 2));
  std::vector<uint8_t> node(size_t(bs), 0);
  // The serial fills the last 3 of the 7 key bytes, low byte last, so comparing keys as bytes
  // keeps equal keys in the order they were added.
  const uint8_t entries[] = {3, 0, 0, 0,
                             'd', 'u', 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0, 9,   // serial 0
                             'd', 'u', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 8,   // serial 1
                             'd', 'u', 'p', 0, 0, 0, 2, 0, 0, 0, 0, 0, 7};  // serial 2
  std::memcpy(node.data(), entries, sizeof entries);
  EXPECT_EQ(block(nx, bs, 1), node);
}

}  // namespace
