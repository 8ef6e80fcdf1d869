// The redo journal of a database: the bytes each sync changes in its
// files, appended to one side file "<base>.jn" and made durable with a
// single flush, before any of them is written into the files themselves.
// After a crash the committed transactions are written into the files
// again at the next open (replay), so a sync costs one sequential flush
// and the scattered writes reach the device in large batches (the
// checkpoints, see blockfile.h).
//
// File layout, little-endian.  A 32-byte header:
//   0  "VXJN"   4  version (1), 2 bytes   6  zero, 2 bytes
//   8  generation, 8 bytes   16  zero, 8 bytes   24  CRC-32 of bytes 0..23
//   28 zero, 4 bytes
// then records of a 24-byte head and their data:
//   0  "VXJR"   4  kind (1 write, 2 commit)   5  file slot (0 the record
//   file, 1 + i index i)   6  zero, 2 bytes   8  data length, 4 bytes
//   12 file offset (write) or number of writes (commit), 8 bytes
//   20 CRC-32 of the generation, head bytes 0..19 and the data
// A commit ends a transaction.  A record that does not check, or belongs
// to another generation, ends the journal: what follows the last commit is
// not part of it.  A reset starts a new generation over the old records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

constexpr int kJournalHeader = 32;
constexpr int kJournalHead = 24;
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
  int transactions = 0;   // committed transactions
  std::vector<JournalWrite> writes;  // theirs, in order
};

// Reads the journal file at path.  0, or -1 when it exists and cannot be
// read (why says so).  A missing file, or one whose header does not check,
// is not an error: it holds nothing.
int jnRead(const char* path, JournalContents* out, std::string* why);

// CRC-32 (the IEEE polynomial) of n bytes, continuing from crc.
uint32_t jnCrc(uint32_t crc, const void* data, size_t n);

}  // namespace vx
