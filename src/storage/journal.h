// The redo journal of a database: the bytes each sync changes in its
// files, appended to one side file "<base>.jn" and made durable with a
// single flush, before any of them is written into the files themselves.
// After a crash the committed transactions are written into the files
// again at the next open (replay), so a sync costs one sequential flush
// and the scattered writes reach the device in large batches (the
// checkpoints, see blockfile.h).
//
// Every integer is little-endian.  The file is a JournalHeader, then
// records, each a JournalHead followed by its data.
//
// JournalHeader (32 bytes at offset 0):
//   OFFSET SIZE FIELD
//        0    4 "VXJN"
//        4    2 version, 1
//        6    2 zero
//        8    8 generation
//       16    8 zero
//       24    4 CRC-32 of bytes 0..23
//       28    4 zero
//
// JournalHead (24 bytes, then `length` bytes of data):
//   OFFSET SIZE FIELD
//        0    4 "VXJR"
//        4    1 kind: 1 write, 2 commit
//        5    1 file slot: 0 the record file, 1 + i index i
//        6    2 zero
//        8    4 data length (0 for a commit)
//       12    8 write: offset in the file; commit: number of writes
//       20    4 CRC-32 of the generation (8 bytes), head bytes 0..19 and
//               the data
//
// A commit ends a transaction: the writes just before it, as many as it
// counts.  A reset starts a new generation over the old records, whose
// CRC then no longer checks.  Reading stops at the first record that does
// not check.  That is the normal end of a journal (a torn tail after the
// last flush, or what is left of an older generation), unless a whole
// transaction of the same generation checks out after it: it was appended
// only after the damaged one was flushed, so the damaged record belongs to
// an acknowledged sync, and the journal is damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

#pragma pack(push, 1)
struct JournalHeader {
  char magic[4];
  uint16_t version;
  uint16_t zero1;
  uint64_t generation;
  uint64_t zero2;
  uint32_t crc;
  uint32_t zero3;
};
struct JournalHead {
  char magic[4];
  uint8_t kind;
  uint8_t slot;
  uint16_t zero;
  uint32_t length;
  uint64_t where;  // a write's file offset, a commit's number of writes
  uint32_t crc;
};
#pragma pack(pop)

constexpr int kJournalHeader = 32;
constexpr int kJournalHead = 24;
constexpr int kJournalCrcCovers = 24;  // header bytes under its CRC
constexpr int kJournalHeadCovers = 20;  // head bytes under the record CRC
static_assert(sizeof(JournalHeader) == kJournalHeader);
static_assert(offsetof(JournalHeader, version) == 4);
static_assert(offsetof(JournalHeader, generation) == 8);
static_assert(offsetof(JournalHeader, zero2) == 16);
static_assert(offsetof(JournalHeader, crc) == kJournalCrcCovers);
static_assert(offsetof(JournalHeader, zero3) == 28);
static_assert(sizeof(JournalHead) == kJournalHead);
static_assert(offsetof(JournalHead, kind) == 4);
static_assert(offsetof(JournalHead, slot) == 5);
static_assert(offsetof(JournalHead, length) == 8);
static_assert(offsetof(JournalHead, where) == 12);
static_assert(offsetof(JournalHead, crc) == kJournalHeadCovers);
static_assert(kJournalHeadCovers + 4 == kJournalHead);
constexpr int kJournalSlots = 6;
// The largest write one record carries: a block or a file header.
constexpr uint32_t kJournalMaxWrite = 1u << 16;

// One write of a transaction: bytes for a file slot at an offset.
struct JournalWrite {
  int slot = 0;
  uint64_t offset = 0;
  std::vector<uint8_t> data;
};

// An open journal.
struct Journal {
  int fd = -1;
  std::string path;
  uint64_t generation = 0;
  uint64_t end = 0;  // where the next transaction goes
};

// Makes a new, empty journal at path (which must not exist), durable with
// its directory entry.  0, or -1 (errnum says why; nothing is left).
int jnCreate(Journal& j, const char* path);

// Appends the writes and a commit record, then flushes the journal once.
// 0, or -1: the transaction is not part of the journal, which stays as it
// was to its last commit.
int jnCommit(Journal& j, const std::vector<JournalWrite>& writes);

// Starts a new generation: the transactions so far are no longer part of
// the journal.  The new header is flushed.  0, or -1.
int jnReset(Journal& j);

// Closes the journal and removes its file, the directory synced.  0, or -1.
int jnRemove(Journal& j);

// Closes the journal without writing.
void jnDrop(Journal& j);

// What a journal file holds.
struct JournalContents {
  bool present = false;   // the file exists
  bool readable = false;  // its header checks
  int transactions = 0;   // committed transactions up to the first record
                          // that does not check
  std::vector<JournalWrite> writes;  // theirs, in order
  // Damage (see above): what is wrong, "" for none; the transactions that
  // check after the damaged record, and their writes in order.
  std::string damage;
  int later = 0;
  std::vector<JournalWrite> laterwrites;
};

// Reads the journal file at path.  0, or -1 when it exists and cannot be
// read (why says so).  A missing file, or one whose header does not check,
// is not an error: it holds nothing.  A damaged journal is read (0) with
// damage set.
int jnRead(const char* path, JournalContents* out, std::string* why);

// CRC-32 (the IEEE polynomial) of n bytes, continuing from crc.
uint32_t jnCrc(uint32_t crc, const void* data, size_t n);

}  // namespace vx
