// Block files: the file table, block addressing, the free chain, the
// update-in-progress flag and the sync.
//
// Index blocks read from or written to a file are also kept as copies in
// memory (a few thousand, the older ones replaced), so that a node the
// node cache let go of comes back without a read from the file.  A copy
// holds exactly the bytes the file holds: a failed write forgets it, and it
// is not used past the close of the file (two openings of one path at the
// same time share theirs).
//
// File numbers are file-table entry numbers 0..9; block numbers are 32-bit
// and start at 1.  The header's counts (blocks in use, keys, root, free
// head, last serial) live in the table entry while a file is open and reach
// the disk only at bfSync.  Index-file blocks pass through the node cache
// (pagecache.h); record-file blocks never do.
//
// A full disk.  A file grows only by a block write past its end, or by
// bfReserve.  When such a write fails, the file is cut back to its last
// whole block at once, so no piece of a block is left at the end, and
// bfUnalloc gives the counts back without a write.  An operation that may
// need new index nodes reserves them first (bfReserve: zero blocks past the
// end, cut off again by the next sync), so that once it has started it
// only overwrites bytes that exist: those writes do not fail for want of
// room.
//
// Durability.  The first block write after an open or a sync first writes
// the header with the update-in-progress flag set and makes it durable;
// only then the block goes out.  bfSync makes the blocks durable, then
// writes the header with the flag cleared.  That header is made durable by
// the next mark of the file (which overwrites it and flushes), by
// bfSettle, or by the close, whichever comes first; until then the disk
// holds either it or the flag, and either tells the truth.  So a file on
// disk is either marked "in update" or holds a consistent state as of its
// last sync, and bfOpen refuses a marked file.  After bfSync the data is
// durable; after bfSettle or the close the file also opens after a crash.
//
// Journaled files.  The read-write files of a database are put under a
// redo journal (journal.h) after their open: their block writes then go to
// pending images in memory instead of the file, and a sync commits those
// images and the headers to the journal with one flush, then writes them
// into the files without a flush (the first time after a checkpoint only
// after the flag is set and durable, as above).  A checkpoint, when the
// journal has grown or the program waits for a key, makes the files
// durable, clears their flags (durably) and starts the journal over.  So
// after a crash the files are marked, or consistent as of the last
// checkpoint, and the journal holds every commit since; the open writes
// those again (btReplay) and the files are consistent as of the last sync.
// With journaled files a block write never meets the disk: a full disk is
// met by the sync, which then leaves the journal and the files as the last
// sync left them and keeps the pending images for the next one.
//
// Failures of the file layer leave their reason in vx::errnum.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/format.h"

namespace vx {

constexpr int kMaxFiles = 10;
constexpr int kPathMax = 64;
constexpr int kCursorDepth = 10;

// One entry of the file table.
struct BlockFile {
  int fd = -1;           // file layer handle; -1 marks the entry free
  int keylen = 0;        // index: key length incl. serial; record: record length
  int kind = 0;
  int blocksize = 0;
  bool marked = false;   // the flag has been set on disk since open or sync
  bool clearpending = false;  // a header clearing the flag written, not flushed
  bool readonly = false; // opened by bfOpenRead: nothing is ever written
  uint32_t inuse = 0;    // blocks in use
  uint32_t nkeys = 0;
  uint32_t freehead = 0;
  uint32_t root = 0;
  uint32_t maxblock = 0; // highest block number the file may hold
  uint64_t ondisk = 0;   // whole blocks the file holds on disk (reserved ones
                         // past maxblock included)
  uint32_t repair = 0;   // free block whose free image must be rewritten
  uint32_t repairnext = 0;  // before the next sync, and its link
  uint32_t allocated = 0;   // the block bfAlloc handed out last, and how:
  bool allocend = false;    // taken from the end of the file
  uint32_t allocmax = 0;    // maxblock before it
  int dupflag = 0;
  uint32_t lastserial = 0;
  // Cursor of an index: node path from the root, depth, current key.
  uint32_t path[kCursorDepth] = {};
  int depth = 0;
  uint8_t curkey[21] = {};
  char name[kPathMax + 1] = {};
  uint64_t openid = 0;   // the copies of its blocks belong to this number
  // An index with duplicates: serialof[r] is 1 + the serial last seen with
  // record r (0: none seen; the first key of an empty index has serial 0).  Only a hint: the index finds the entry by it
  // and trusts it only when the entry it finds belongs to record r.
  std::vector<uint32_t> serialof;
  // The runs of equal keys (compared part, upper-cased) whose serials have
  // all been noted in serialof since the open.
  std::set<std::string> filledruns;
  // Journaled files: the group of the journal (-1: writes go to the file),
  // the file's slot in it, the blocks written since the last commit (whole
  // images; bytes lo..hi differ from the file) and their bytes, and the
  // header last committed.
  int journal = -1;
  int jslot = 0;
  struct Pending {
    std::vector<uint8_t> img;
    int lo = 0, hi = 0;
  };
  std::map<uint32_t, Pending> pending;
  size_t pendingbytes = 0;
  FileHeader committed = {};
};

// The entry of an open file, or nullptr for a number out of range or a
// free entry.
BlockFile* bfEntry(int file);

// Creates a new block file holding only its header.  kind 1 (index) or 6
// (record); length is the key length (index; 3 is added when dups is set)
// or the record length.  The file and its directory entry are durable.
// Returns 0; -1 when the file exists, the arguments are out of range or a
// write fails (a half-made file is removed).
int bfCreate(const char* path, int length, int kind, int dups);

// Opens a block file.  Returns the file number 0..9; -1 when 10 files are
// open, the file cannot be opened or read, its update-in-progress flag is
// set, or its header is damaged (unknown kind, key length above 20, block
// size not matching the key or record length, counts beyond the file).
int bfOpen(const char* path);

// As bfOpen, but the file is opened for reading only: every write, mark or
// reservation of it fails, bfSync and bfClose write nothing.
int bfOpenRead(const char* path);

// Why the last bfOpen or bfOpenRead failed: "<path>: <reason>", the
// reason the system's text for its error ("Permission denied") or what is
// wrong with the header; "" after a success.
const std::string& bfOpenError();

// Syncs, settles and closes.  Returns 0; -1 when the sync, the flush of
// its header or the close fails (the entry is then left open, with its
// state).
int bfClose(int file);

// Closes without syncing: the file's cached pages are dropped and the
// entry freed.  What was not synced stays marked on disk.  Returns 0, -1
// for a bad file number.
int bfDrop(int file);

// Writes out the cache (index files), rewrites a free block bfUnalloc could
// not, cuts reserved blocks past the last one in use or free, then writes
// the header with the flag cleared, after the blocks are durable (see
// above: the header itself is flushed later).  Returns 0, or -1.
int bfSync(int file);

// bfSync of n files (at most 10) at once: the cache is written out once,
// the blocks of every file are made durable together, then every header
// is written.  Each file keeps the order of its own writes as bfSync does;
// the flushes of different files may overlap.  Returns 0; -1 for a bad
// file number, or when a write or a flush fails (then the files whose
// headers were not written stay marked).
int bfSyncMany(const int* files, int n);

// Makes durable, with one flush for them all, the headers a sync of the n
// files (at most 10) wrote and no mark has flushed since, so that the
// files open after a crash.  Files with none need nothing.  Returns 0; -1
// for a bad file number or a failed flush (those headers stay pending).
int bfSettle(const int* files, int n);
// bfSettle of every open file.
int bfSettleAll();

// Sets the update-in-progress flag of each of the n files (at most 10)
// not yet marked, durably, with one flush for them all: a caller about to
// write to several files does so before the first write.  A file's first
// block write marks it alone otherwise.  Returns 0; -1 for a bad file
// number or a failed write or flush (the files are then as unmarked).
int bfMarkMany(const int* files, int n);

// A free block number (the chain head, else the next one at the end).
// Returns it, or -1 (counts unchanged) when the chain's head cannot be read
// or the file is at its largest size.
int64_t bfAlloc(int file);

// Takes back block n, the block the last bfAlloc of the file handed out,
// when nothing names it yet (its write failed, or the operation it was for
// was refused).  A block from the end of the file: the counts are as before
// the bfAlloc, without a write (the bytes past the end are cut at the next
// sync if not at once).  A block of the free chain goes back at its head;
// its free image is written again, or before the next sync when that write
// fails.  Returns 0; -1 when n is not that block (nothing changed).
int bfUnalloc(int file, uint32_t n);

// Makes sure the next `blocks` allocations of the file need no file growth:
// zero blocks are written past the end up to block inuse + blocks (the
// file is marked first).  Returns 0; -1 when they cannot be written (the
// file is cut back to the whole blocks it had; errnum says why, ENOSPC for
// a short write) or for a bad file number.
int bfReserve(int file, uint32_t blocks);

// Puts block n on the free chain (zero-filled, first 4 bytes the next
// free block).  Returns 0, or -1 with nothing changed.
int bfFree(int file, uint32_t n);

// Read / write one block.  Return the block size, or 0 (a block number
// out of range, a failed or short transfer).  A failed write past the end
// of the file cuts it back to the whole blocks it had.
int bfRead(int file, uint32_t n, void* buf);
int bfWrite(int file, uint32_t n, const void* buf);

// Reads up to count blocks from block first on into buf, with one read of
// the file for all of them, as bfRead would give each (a journaled file's
// pending images included; the copies of index blocks are not looked at,
// since they hold what the file holds).  The run is cut at the last block
// the file may hold.  Returns the number of blocks read; 0 when first is
// beyond that block or 0; -1 for a bad file number or a failed or short
// read (errnum set by the file layer).
// REQUIRES: buf holds count blocks.
int64_t bfReadRun(int file, uint32_t first, uint32_t count, void* buf);

// bfWrite of a record block whose bytes in the file are `old`: only the
// bytes from the first to the last that differ are written, so a change
// of a few fields dirties the pages they lie in rather than the whole
// record's.  Nothing is written when nothing differs.  For index files and
// blocks not yet in the file, bfWrite.  Returns the block size, or 0 (the
// block then holds old, buf or a mix of them, as after a failed bfWrite).
// REQUIRES: old holds exactly what block n holds in the file.
int bfWriteChange(int file, uint32_t n, const void* old, const void* buf);

// Record file: blocks in use; index file: number of keys.  0 for a bad
// file number (as the three below).
uint32_t bfCount(int file);
int bfBlockSize(int file);
int bfDupFlag(int file);
// The key length that comparison covers (key length less the serial when
// duplicates are allowed).
int bfKeyLen(int file);

// Puts the n open files (at most 6; file i gets slot i) under a new
// journal at path, which must not exist.  They are synced and settled
// first.  Returns the journal's group number, or -1 (errnum says why; the
// files are then as before, writing directly).
int bfJournalOn(const int* files, int n, const char* path);

// Commits what the group's files hold pending, writes it into them and, if
// the journal has grown past its checkpoint size, checkpoints.  0, or -1
// (the pending images are kept for the next commit; what the journal held
// stays committed).
int bfJournalSync(int group);

// Checkpoints every group that committed since its last checkpoint: the
// files durable and their flags cleared durably, the journal started over.
// Changes not yet committed stay pending.  0, or -1 when one failed.
int bfJournalSettleAll();

// True when a group committed since its last checkpoint.
bool bfJournalDirty();

// Commits, checkpoints, removes the journal file and lets the files write directly
// again.  0; -1 when the checkpoint fails: the files then stay as the last
// commit left them on disk, the journal file is kept for the next open,
// and the group is ended all the same (the files write directly).
int bfJournalOff(int group);

// The journal group of file, or -1.
int bfJournalOf(int file);

// Bytes of blocks the files of the group hold pending.
size_t bfJournalPending(int group);

// Set by bfAlloc; cleared by the index insert to learn whether it split.
extern bool bfnodealloc;

// Closes every open file without syncing and empties the file table, the
// node cache and the page stack, as if the process had ended.  For tests.
void bfAbandonAll();

}  // namespace vx
