// On-disk formats of the block files.
//
// Byte order: every integer in these files is little-endian, except the
// 24-bit node and record numbers inside index nodes, which are big-endian
// (first byte = bits 16-23).  The structures here are read and written
// straight from and to disk, so the build requires a little-endian machine.
//
// A block file is a 157-byte FileHeader followed by fixed-size blocks
// numbered from 1; block n starts at 157 + (n - 1) x block size.
//
// FileHeader (157 bytes at offset 0):
//   OFFSET SIZE FIELD
//        0   65 path the file was last opened under, zero-padded
//       65    2 the value 7
//       67    2 kind: 6 record file, 1 index file
//       69    2 index: key length incl. the 3-byte serial with duplicates;
//               record file: record length
//       71    4 head of the free-block chain (0 = empty)
//       75    2 block size in bytes
//       77    4 index: root node (0 = empty tree); record file: 0
//       81    4 index: number of keys; record file: 0
//       85    4 blocks in use (allocated and not freed)
//       89    2 update in progress: 1 from the first block write after an
//               open or sync until the next sync
//       91   60 zero
//      151    2 index: duplicates allowed; record file: 0
//      153    4 index: last duplicate serial issued; record file: 0
//
// Index node (one block of an index file, k = key length):
//   OFFSET            SIZE FIELD
//        0               1 number of entries n, 1..14
//        1               3 leftmost child (0 in a leaf)
//        4 + i(k+6)      k key of entry i, ascending
//        4 + i(k+6) + k  3 child to the right of key i (0 in a leaf)
//        4 + i(k+6) + k+3 3 record number of key i
//   Bytes after entry n - 1 are not significant.  Block size 14(k+6)+5.
//
// Free block: zero-filled; its first 4 bytes hold the next free block.
//
// Description record (record 1 of the record file, one full record):
//   OFFSET   SIZE FIELD
//        0      2 number of indexes n, 1..5
//    2 + 4i     2 index i: offset of its key field in a record
//    4 + 4i     2 index i: key field length, 1..20 (1..17 with duplicates)
//   2 + 4n   rest zero
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vx {

static_assert(std::endian::native == std::endian::little,
              "file structures are read straight from disk");

constexpr int kHeaderSize = 157;
constexpr int kPathSize = 65;
constexpr int kKindRecord = 6;
constexpr int kKindIndex = 1;
constexpr int kNodeKeys = 14;        // entries of a full node
constexpr int kNodeMinKeys = 7;      // entries of every node but the root
constexpr int kSerialLen = 3;        // duplicate serial after the key
constexpr int kKeyMax = 20;          // key length, serial included
constexpr int kMaxNodeSize = kNodeKeys * (kKeyMax + 6) + 5;  // 369
constexpr int kMaxDepth = 9;         // deeper trees are damaged
constexpr uint32_t kMaxNum24 = 0xFFFFFF;

#pragma pack(push, 1)
struct FileHeader {
  char path[kPathSize];
  uint16_t seven;
  uint16_t kind;
  uint16_t keylen;
  uint32_t freehead;
  uint16_t blocksize;
  uint32_t root;
  uint32_t nkeys;
  uint32_t inuse;
  uint16_t updating;
  uint8_t zero[60];
  uint16_t dupflag;
  uint32_t lastserial;
};
#pragma pack(pop)

static_assert(sizeof(FileHeader) == kHeaderSize);
static_assert(offsetof(FileHeader, seven) == 65);
static_assert(offsetof(FileHeader, kind) == 67);
static_assert(offsetof(FileHeader, keylen) == 69);
static_assert(offsetof(FileHeader, freehead) == 71);
static_assert(offsetof(FileHeader, blocksize) == 75);
static_assert(offsetof(FileHeader, root) == 77);
static_assert(offsetof(FileHeader, nkeys) == 81);
static_assert(offsetof(FileHeader, inuse) == 85);
static_assert(offsetof(FileHeader, updating) == 89);
static_assert(offsetof(FileHeader, zero) == 91);
static_assert(offsetof(FileHeader, dupflag) == 151);
static_assert(offsetof(FileHeader, lastserial) == 153);

// Node block size for key length k.
constexpr int nodeblocksize(int k) { return kNodeKeys * (k + 6) + 5; }
static_assert(nodeblocksize(kKeyMax) == kMaxNodeSize);
// Offset of entry i's key inside a node block.
constexpr int nodeentryoff(int k, int i) { return 4 + i * (k + 6); }
static_assert(nodeentryoff(20, 13) + 20 + 6 == kMaxNodeSize - 1);

// Description record offsets.
constexpr int descoffset(int i) { return 2 + 4 * i; }
constexpr int desclength(int i) { return 4 + 4 * i; }
constexpr int descsize(int n) { return 2 + 4 * n; }

// 24-bit big-endian numbers of index nodes.
inline uint32_t get24(const uint8_t* p) {
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}
inline void put24(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 16);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v);
}

// Little-endian 16- and 32-bit fields.
inline uint16_t get16le(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void put16le(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline uint32_t get32le(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void put32le(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace vx
