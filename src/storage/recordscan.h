// Reading the files of a database that cannot be opened: the record file's
// blocks one by one, and the headers of its files, straight through the
// file interface and without trusting anything they say.
//
// This is what the rebuild after a crash stands on.  The record file of a
// database that was being changed when the process ended still holds every
// record written to it (records are written in place at once), but its
// header counts, free chain and the index files may be stale or half
// written.  So nothing here believes a count: the number of blocks comes
// from the file's size, every read is bounds-checked, and a block is only
// ever classed by its own bytes.
//
// Block numbers start at 1, as in the block files (format.h); block n
// starts at byte 157 + (n - 1) x record length.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/database.h"
#include "storage/format.h"

namespace vx {

// A record file opened for the scan (read only).
struct RecordScan {
  int fd = -1;
  int64_t size = 0;       // bytes in the file
  bool headerread = false;  // the 157 header bytes were there to read
  FileHeader header{};    // as read (zeros when not)
  int reclen = 0;         // record length the blocks are cut by (0: unknown)
  uint32_t blocks = 0;    // whole blocks after the header
  uint32_t tail = 0;      // bytes of a last block cut short (0: none)
};

// Opens path read-only and reads its header.  The record length is taken
// from the header when it is a plausible record-file header (kind 6, key
// length equal to the block size, room for a description record); else
// reclen stays 0 and the caller must name one with rsSetLength.
// Returns 1 when the file is open (even when its header is short or
// nonsense); 0 when it cannot be opened or its size cannot be had
// (errnum set).
int rsOpen(const char* path, RecordScan* s);

// Cuts the blocks by reclen (at least 6) instead: blocks and tail follow
// from the file's size.  Returns 1; 0 for a length below 6.
int rsSetLength(RecordScan* s, int reclen);

// What rsBlock found at a block number.
enum class RsBlock {
  Whole,       // a full block was read
  Cut,         // the last block, cut short by the end of the file; the
               // bytes that are there, zeros after them
  Missing,     // no such block (0, or past the end)
  Unreadable,  // the read failed (errnum set)
};

// Reads block n into *out (resized to the record length).
// REQUIRES: s->reclen > 0.
RsBlock rsBlock(RecordScan* s, uint32_t n, std::vector<uint8_t>* out);

// Closes the file.  Safe to call twice.
void rsClose(RecordScan* s);

// True when the block of len bytes has the shape of a freed block: zero
// from byte 4 to its end (the first 4 bytes are the free chain's link).
bool rsFreeShaped(const uint8_t* block, int len);

// Reads a description record (block 1 of a record file) of reclen bytes:
// 1..5 indexes, each key 1..20 bytes inside the record.  Returns 1 with *n
// and defs (room for kMaxIndexes) filled; 0 when it is not a sound one.
int rsDescription(const uint8_t* block, int reclen, int* n, KeyDef* defs);

// Reads the header of the index file at path.  Returns 1 with *h filled
// when it is a plausible index header (kind 1, key length 1..20 with room
// for the serial when duplicates are allowed, block size matching the key
// length); 0 when the file cannot be read or its header is not that.
int rsIndexHeader(const char* path, FileHeader* h);

}  // namespace vx
