// Database handles: a record file and up to 5 index files opened together.
//
// This is the interface the rest of the program keeps its company database
// through.  A handle is an integer 1..10 naming an open database.  Record
// numbers are 32-bit; 0 means "no record"; record 1 of every database is the
// description record (which indexes exist and which bytes of a record each
// covers) and data records start at 2.  Index entries store record numbers
// in 24 bits, so a database holds at most 16,777,214 records.
//
// Each open database has a current index (the key order that moves follow)
// and a current record (its number and a copy of its contents).  Every add,
// update and delete keeps all indexes consistent with the records.
//
// A database opened for writing (btUseJournal) keeps a redo journal, base + ".jn" (see
// storage/journal.h): changes are held in memory until btSync, which
// commits them to the journal with one flush and then writes them into the
// files; a checkpoint (btSettle, a grown journal, the close) makes the
// files durable and starts the journal over, and the close removes it.
// After a crash btOpen writes the journal's commits into the files again,
// so the database opens as of its last sync.  Where the journal cannot be
// made the files are written directly (see storage/blockfile.h).  A file
// that may hold changes no journal covers carries an update-in-progress
// flag on disk and is refused by btOpen until it is restored.
//
// A change (btAdd, btUpdate, btDelete) or a sync that fails with 0 leaves
// the reason in errnum (platform/errnum.h, text in storage/errtext.h):
// the file layer's error number, ERR_DUPKEY for a key an index without
// duplicates holds already, ERR_NOROOM for a full file, ERR_NOTONFILE with
// no current record, EROFS for a database opened for reading only, and
// ERR_DAMAGED for damage met in the files.  Each clears errnum first, so a
// number an earlier failure left never stands for its own.
//
// Every operation that takes a handle first checks it: a handle outside
// 1..10 or naming a closed database returns -1 and changes nothing.  Nothing
// here prints or throws, except the fatal conditions named below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vx {

using DbHandle = int;
using RecNum = int32_t;

constexpr int kMaxDatabases = 10;
constexpr int kMaxIndexes = 5;
constexpr int kMaxKeyLen = 20;     // compared key bytes, without duplicates
constexpr int kMaxDupKeyLen = 17;  // compared key bytes when duplicates are allowed

// One index: the key is `length` bytes of the record starting at `offset`,
// compared as zero-terminated text without regard to letter case.
struct KeyDef {
  int16_t offset;
  int16_t length;
};

// Position status set by btFirst, btLast, btNext and btPrev.
constexpr int BT_AT_LAST = -1;   // after btLast, or a btNext that could not move
constexpr int BT_AT_FIRST = -2;  // after btFirst, or a btPrev that could not move
constexpr int BT_MOVED = -3;     // a btNext or btPrev reached another record

// Opens the database whose files are base + ".dt" and base + ".nx0" ... .
// Besides each file's header it compares, with a few block reads, each
// index's key count with the number of records, the blocks in use with the
// file sizes, and each root node with its header.
// Returns the handle 1..10, or 0 when all 10 entries are in use, a file is
// missing, cannot be opened, is damaged, disagrees with the others or was
// left unsynced (btOpenError says which and why).  On failure every file
// is closed.  The journal of a run that did not end is replayed first
// (btReplay).
DbHandle btOpen(const char* base);

// Writes into the files of database base the commits its journal holds
// from a run that did not end, makes them durable, clears the files' flags
// and removes the journal.  Returns 1 when there were some, 0 when there
// were none (a readable journal without commits is removed; one that does
// not read as a journal is left alone), -1 when they could not be written
// or the journal is damaged (why says so, "<base>.jn: damaged: ..." for
// damage; the journal is kept, and for damage nothing is written).
int btReplay(const char* base, std::string* why);

// Whether the journal of database base holds commits btReplay would write,
// or is damaged.
bool btJournalHolds(const char* base);

// "<base>.jn: damaged: <what is wrong>" when the journal of base is damaged
// (a record that fails its check followed by whole transactions of the
// same generation, see storage/journal.h) or cannot be read; "" otherwise.
std::string btJournalDamage(const char* base);

// For recover: writes into the files of base every transaction of the
// journal that checks, those after a damaged record included, makes them
// durable and clears the flags as btReplay does.  The journal is left as
// it is (btOpen still refuses it): the caller rebuilds the database and
// moves it away.  Returns the number of transactions written; 0 when there
// is no readable journal; -1 when the files cannot be written (why says
// so).
int btSalvage(const char* base, std::string* why);

// Databases opened from now on order the equal keys of every duplicates
// index whose key is keylen bytes at offset by the text of textlen
// (> keylen) bytes at that offset of their records, compared as the key
// is (zero-terminated, case of a-z ignored), instead of in the order they
// were added: walks follow the whole text, and btFind with a text longer
// than the key lands on the first record whose text is at or after it.
// Entries made before the rule (or without it) keep their places until
// they change; a rebuild puts them in order.  A second call for the same
// key sets its length again; a length of 0 turns the order off.
void btTieOrder(int offset, int keylen, int textlen);

// Whether databases opened for writing from now on keep a journal (off
// at start: the program and its tools turn it on; without it every change
// is written into the files directly, guarded by the flag).  A journal
// left by a run that did not end is replayed by btOpen either way.
void btUseJournal(bool on);

// As btOpen, but every file is opened for reading only: no byte of them
// is ever written (adds, updates, deletes and index changes fail; the sync
// and the close write nothing).  Refused while the journal holds commits
// a replay has not written.
DbHandle btOpenRead(const char* base);

// Why the last btOpen or btOpenRead failed, as one line "<file>: <what is
// wrong>", for example "veldrix.nx0: Permission denied" or "veldrix.nx1:
// holds 118 keys for 119 records"; "" after a success.
const std::string& btOpenError();

// Syncs and closes every file of the database; the handle is free again.
// Returns 1; 0 when a file could not be synced (the database is closed all
// the same, and that file stays marked as in update on disk).
int btClose(DbHandle h);

// Writes out every cached change, durably, and the file headers, which
// reach the disk durably by the next change, btSettle or the close: a crash
// before then may leave a file marked as in update, never one that claims
// what is not on disk.  Returns 1, or 0 as soon as one file cannot be
// synced.
int btSync(DbHandle h);

// Makes durable the headers that syncs of any open database wrote and no
// later change has flushed, with one flush for them all, and checkpoints
// every journal that committed since its last checkpoint, so that the files
// open after a crash without a replay.  Cheap when there is nothing to do;
// a checkpoint costs a few flushes per file, so the program calls it only
// after a long idle (and btClose checkpoints).  Returns 1, or 0 when a
// flush fails.
int btSettle();

// The part of btSettle that costs nothing with the journal: the headers
// of direct syncs made durable; journals are left to their checkpoint
// (the size bound, btSettle after a long idle, the close), since every
// commit they hold is durable already.  For each short pause, such as
// every wait for a key.  Returns 1, or 0 when the flush fails.
int btSettleHeaders();

// True when a journal holds commits no checkpoint has written into the
// files for good yet (the next btSettle has work to do).
bool btCheckpointPending();

// Number of records: the record file's blocks in use less the description
// record (never negative).  -1 only for a bad handle.  Whether the indexes
// agree is for btOpen and btCheck to say.
int32_t btCount(DbHandle h);

// Stores `record` (one record length) as a new record and inserts its keys.
// Returns 1 and makes it current; 0 when an index without duplicates
// already holds the key, or on any failure: then every index, the record
// count and the current record are as they were.  The room new index nodes
// may need is reserved before anything changes, so a full disk refuses the
// add whole and leaves the database usable and its files whole.
int btAdd(DbHandle h, const void* record);

// Rewrites the current record from `record`; only indexes whose key text
// changed (compared exactly, letter case included) are touched.
// Returns 1; 0 with no current record, when a new key is refused (an index
// without duplicates already holds it) or on failure.  A refused or failed
// update leaves every index as it was.  The current record stays current.
int btUpdate(DbHandle h, const void* record);

// Removes the current record and its keys.  Returns 1 and makes the record
// that followed it in the current index current (the last one when it was
// the last; none when the database is now empty); 0 with no current record
// or when an index does not hold its key (then nothing is changed).
int btDelete(DbHandle h);

// Takes the current index's key from `record` and makes current the first
// record whose key is not less than it (case-insensitive), or the last
// record when all keys are less; the record is read into `record`.
// Returns 1, or 0 when the database is empty or on failure (no current
// record then).
int btFind(DbHandle h, void* record);

// As btFind, but only a record whose key equals the given one is taken.
// Returns 1; 0 when none equals (the previous current record is restored).
int btFindExact(DbHandle h, void* record);

// Move in the current index's order and copy the record reached into
// `buffer` (one record length).  btNext/btPrev with no current record act
// as btFirst.  Return 1 when a record is current, 0 for an empty database
// or on failure.  btNext on the last record keeps it current and sets
// BT_AT_LAST; btPrev on the first sets BT_AT_FIRST.
int btFirst(DbHandle h, void* buffer);
int btLast(DbHandle h, void* buffer);
int btNext(DbHandle h, void* buffer);
int btPrev(DbHandle h, void* buffer);

// Position status of the last move: BT_AT_LAST, BT_AT_FIRST or BT_MOVED.
int btStatus();

// Current record number (0 = none); copies the current record into
// `buffer` when it is not null.
RecNum btCurrent(DbHandle h, void* buffer);

// Makes record r current and puts the current index's cursor on it.
// Returns 1; 0 for r = 0 or a record that cannot be read or is not in the
// current index (the current record is then cleared).
int btGoto(DbHandle h, RecNum r);

// Makes index i (0 .. indexes-1) current, keeping the current record.
// Returns the result of btGoto on the current record; 0 for i out of range.
int btSetIndex(DbHandle h, int i);

// Looks key (zero-terminated, at most the index's key length) up in index
// i.  With r = 0 returns the record number of the first equal key, or 0.
// With r != 0 returns r when the index holds the entry (key, r), else 0;
// on success index i's cursor is on that entry.  0 for i out of range.
RecNum btLocate(DbHandle h, int i, const char* key, RecNum r);

// Record length and index definitions of an open database.
// btRecLen returns the record length; btKeyDefs copies the definitions into
// defs (room for kMaxIndexes) and returns their number.  -1 for a bad handle.
int btRecLen(DbHandle h);
int btKeyDefs(DbHandle h, KeyDef* defs);

// Creates the files of a new database: base + ".dt" with the description
// record, and one index file base + ".nx<i>" per definition.  `defs` ends
// with a negative offset; 1 to 5 definitions, key lengths 1..20 (1..17 with
// duplicates), record length at least 2 + 4 x definitions.  `dups` applies
// to every index.  The files and their directory entries are durable when
// it returns.
// Returns 1.  Any failure (an existing file of one of the names included)
// removes the files it created and ends the program with status 1.
int btCreate(const char* base, int reclen, const KeyDef* defs, int dups);

// Adds an index over `length` bytes at `offset`, allowing duplicates, as
// index number n (the current count) and fills it from every record.  With
// `progress` set, progress lines go to standard output.
// Returns 1; 0 when refused (5 indexes already, a key outside the record,
// a bad length) or failed (its file is removed again); -1 bad handle.
int btAddInx(DbHandle h, int offset, int length, int progress);

// Removes index i; the indexes above it move down by one (files renamed).
// Returns 1; 0 when refused (i out of range, or the only index); -1 bad
// handle.  Index 0 becomes current when the current index is gone.
int btDropInx(DbHandle h, int i);

// Integrity check of an open database: the header counts against the
// files, the free chains, every node's fill and key order, equal leaf
// depth, and every record's keys present exactly once in every index with
// nothing else there.  Changes nothing (cached nodes may be written out to
// make room); the current record and the cursors are kept.
// Returns "" when all is well, else a line describing the first problem.
// progress, when given, is called now and then with the steps done so far
// and the steps in all (a step is a record read or an index node visited),
// so a long check can say how far it has come.
using CheckProgress = std::function<void(uint64_t done, uint64_t total)>;
std::string btCheck(DbHandle h, const CheckProgress& progress = {});

}  // namespace vx
