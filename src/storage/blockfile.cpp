// Block files (see blockfile.h): the file table of 10 entries and the
// operations on one file.  Block n of a file starts at byte
// 157 + (n - 1) x block size; offsets are computed in 64 bits.
#include "storage/blockfile.h"
#include "storage/blockinternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/format.h"
#include "storage/node.h"
#include "storage/pagecache.h"

namespace vx {

bool bfnodealloc = false;

namespace {

BlockFile table[kMaxFiles];
uint64_t lastopenid = 0;

// The copies of index blocks: one slot per (opening, block) hash; a slot
// whose owner is not the file's current opening is empty for it.
constexpr int kCopySlots = 8192;
struct BlockCopy {
  uint64_t owner;
  uint32_t n;
  uint8_t data[kMaxNodeSize];
};
BlockCopy copies[kCopySlots];

BlockCopy& copyslot(const BlockFile& f, uint32_t n) {
  uint64_t h = (uint64_t(n) * 0x9E3779B97F4A7C15ull) ^ (f.openid * 0xC2B2AE3D27D4EB4Full);
  return copies[(h >> 32) % kCopySlots];
}

// The copy of block n of index file f, or nullptr.
const uint8_t* copyof(const BlockFile& f, uint32_t n) {
  if (f.kind != kKindIndex) return nullptr;
  BlockCopy& c = copyslot(f, n);
  return c.owner == f.openid && c.n == n ? c.data : nullptr;
}

void keepcopy(const BlockFile& f, uint32_t n, const void* buf) {
  if (f.kind != kKindIndex) return;
  BlockCopy& c = copyslot(f, n);
  c.owner = f.openid;
  c.n = n;
  std::memcpy(c.data, buf, size_t(f.blocksize));
}

void forgetcopy(const BlockFile& f, uint32_t n) {
  if (copyof(f, n) != nullptr) copyslot(f, n).owner = 0;
}

uint64_t blockoffset(const BlockFile& f, uint32_t n) { return bfOffset(f, n); }

int readheader(int fd, FileHeader* h) { return bfReadHeader(fd, h); }

// Cuts the file back to its first `blocks` blocks, leaving errnum as it
// was (the reason of the failure that made the cut needed).  0, or -1.
int cutto(BlockFile& f, uint64_t blocks) {
  int keep = errnum;
  int r = filesys().truncate(f.fd, kHeaderSize + blocks * uint64_t(f.blocksize));
  errnum = keep;
  if (r == 0) f.ondisk = blocks;
  return r;
}

int writeheader(int fd, const FileHeader* h) { return bfWriteHeader(fd, h); }

// Sets the update-in-progress flag on disk in each of the n files and makes
// it durable, with one flush for them all, before any block it guards is
// written.  0, or -1 (no file is taken as marked).
int marklist(BlockFile* const* fs, int n) {
  int fds[kMaxFiles];
  for (int i = 0; i < n; i++) {
    FileHeader h;
    if (readheader(fs[i]->fd, &h) < 0) return -1;
    h.updating = 1;
    if (writeheader(fs[i]->fd, &h) < 0) return -1;
    fds[i] = fs[i]->fd;
  }
  if (filesys().syncmany(fds, n) < 0) return -1;
  for (int i = 0; i < n; i++) {
    fs[i]->marked = true;
    // The flush made the header durable: a clear written before is gone.
    fs[i]->clearpending = false;
  }
  return 0;
}

int bfMarkUpdate(BlockFile& f) {
  BlockFile* one = &f;
  return marklist(&one, 1);
}

// A journaled file's pending image of block n, or nullptr.
BlockFile::Pending* pendingof(BlockFile& f, uint32_t n) {
  if (f.journal < 0) return nullptr;
  auto it = f.pending.find(n);
  return it == f.pending.end() ? nullptr : &it->second;
}

// Keeps buf as the pending image of block n of a journaled file, bytes
// lo..hi of it differing from what the file holds.
void keeppending(BlockFile& f, uint32_t n, const void* buf, int lo, int hi) {
  auto [it, fresh] = f.pending.try_emplace(n);
  BlockFile::Pending& p = it->second;
  if (fresh) {
    p.img.resize(size_t(f.blocksize));
    p.lo = lo;
    p.hi = hi;
    f.pendingbytes += size_t(f.blocksize);
  } else {
    p.lo = std::min(p.lo, lo);
    p.hi = std::max(p.hi, hi);
  }
  std::memcpy(p.img.data(), buf, size_t(f.blocksize));
  keepcopy(f, n, buf);
}

void droppending(BlockFile& f, uint32_t n) {
  if (f.pending.erase(n) != 0) f.pendingbytes -= size_t(f.blocksize);
}

// Checks a header read from a file of `size` bytes; the largest block
// number the file can hold goes to maxblock.  0 when sound.
int checkheader(const FileHeader& h, int64_t size, uint32_t* maxblock) {
  int k = h.keylen;
  if (h.kind == kKindIndex) {
    int minlen = h.dupflag != 0 ? kSerialLen + 1 : 1;
    if (k < minlen || k > kKeyMax) return -1;
    if (h.blocksize != nodeblocksize(k)) return -1;
  } else if (h.kind == kKindRecord) {
    if (k < 1 || h.blocksize != k) return -1;
  } else {
    return -1;
  }
  if (size < kHeaderSize) return -1;
  uint64_t blocks = uint64_t(size - kHeaderSize) / h.blocksize;
  // Blocks beyond 24 bits can never be named by an index entry.
  uint32_t limit = blocks > kMaxNum24 ? kMaxNum24 : uint32_t(blocks);
  // Index nodes may live in the cache before they reach the file, but a
  // synced file holds every block in use.
  if (h.inuse > limit || h.freehead > limit || h.root > limit) return -1;
  if (h.kind == kKindIndex && (h.root == 0) != (h.nkeys == 0)) return -1;
  *maxblock = limit;
  return 0;
}

}  // namespace

BlockFile* bfEntry(int file) {
  if (file < 0 || file >= kMaxFiles || table[file].fd < 0) return nullptr;
  return &table[file];
}

int bfCreate(const char* path, int length, int kind, int dups) {
  if (std::strlen(path) > kPathMax) return -1;
  if (kind == kKindIndex) {
    if (dups != 0 && length > kKeyMax - kSerialLen) return -1;
    if (length < 1 || length > kKeyMax) return -1;
  } else if (kind == kKindRecord) {
    if (length < 1 || length > 0xFFFF) return -1;
  } else {
    return -1;
  }
  if (filesys().exists(path)) return -1;
  int fd = filesys().open(path, true);
  if (fd < 0) return -1;

  FileHeader h;
  std::memset(&h, 0, sizeof h);
  std::strncpy(h.path, path, kPathMax);
  h.seven = 7;
  h.kind = uint16_t(kind);
  if (kind == kKindIndex && dups != 0) length += kSerialLen;
  h.keylen = uint16_t(length);
  h.blocksize = uint16_t(kind == kKindRecord ? length : nodeblocksize(length));
  h.dupflag = uint16_t(kind == kKindIndex ? dups : 0);

  bool ok = writeheader(fd, &h) == 0 && filesys().sync(fd) == 0;
  ok = filesys().close(fd) == 0 && ok;
  ok = ok && filesys().syncdir(path) == 0;
  if (!ok) {
    filesys().remove(path);
    return -1;
  }
  return 0;
}

namespace {

std::string openerror;

int refuse(const char* path, const std::string& why) {
  openerror = std::string(path) + ": " + why;
  return -1;
}

int openfile(const char* path, bool readonly) {
  openerror.clear();
  if (std::strlen(path) > kPathMax) return refuse(path, "name too long");
  int file = 0;
  while (file < kMaxFiles && table[file].fd >= 0) file++;
  if (file == kMaxFiles) return refuse(path, "too many files open");

  int fd = readonly ? filesys().openread(path) : filesys().open(path, false);
  if (fd < 0) return refuse(path, std::strerror(errnum));
  FileHeader h;
  uint32_t maxblock = 0;
  int64_t size = filesys().size(fd);
  std::string why;
  if (size < 0) {
    why = std::strerror(errnum);
  } else if (size < kHeaderSize) {
    why = "shorter than its header";
  } else if (readheader(fd, &h) < 0) {
    why = std::strerror(errnum);
  } else if (h.updating != 0) {
    why = "left unsynced by a run that did not end";
  } else if (checkheader(h, size, &maxblock) < 0) {
    why = "damaged header (kind, key length, block size or counts beyond the file)";
  }
  if (!why.empty()) {
    filesys().close(fd);
    return refuse(path, why);
  }
  BlockFile& f = table[file];
  f = BlockFile{};
  f.fd = fd;
  f.keylen = h.keylen;
  f.kind = h.kind;
  f.blocksize = h.blocksize;
  f.inuse = h.inuse;
  f.nkeys = h.nkeys;
  f.freehead = h.freehead;
  f.root = h.root;
  f.maxblock = maxblock;
  f.ondisk = uint64_t(size - kHeaderSize) / uint64_t(h.blocksize);
  f.dupflag = h.kind == kKindIndex ? h.dupflag : 0;
  f.lastserial = h.lastserial;
  std::strncpy(f.name, path, kPathMax);
  f.marked = false;
  // Another opening of the same file shares its copies, so that what one
  // writes the other reads, as from the file.
  f.openid = ++lastopenid;
  for (const BlockFile& other : table)
    if (&other != &f && other.fd >= 0 && std::strcmp(other.name, f.name) == 0) f.openid = other.openid;
  f.readonly = readonly;
  return file;
}

}  // namespace

int bfMarkList(BlockFile* const* fs, int n) { return marklist(fs, n); }

int bfReadHeader(int fd, FileHeader* h) {
  long r = filesys().readat(fd, 0, h, kHeaderSize);
  return r == kHeaderSize ? 0 : -1;
}

int bfWriteHeader(int fd, const FileHeader* h) {
  long r = filesys().writeat(fd, 0, h, kHeaderSize);
  return r == kHeaderSize ? 0 : -1;
}

int bfOpen(const char* path) { return openfile(path, false); }

int bfOpenRead(const char* path) { return openfile(path, true); }

const std::string& bfOpenError() { return openerror; }

int bfSync(int file) { return bfSyncMany(&file, 1); }

int bfSyncMany(const int* files, int n) {
  if (n < 0 || n > kMaxFiles) return -1;
  BlockFile* fs[kMaxFiles];
  bool anyindex = false;
  int m = 0;
  int mine[kMaxFiles];
  bool done[kMaxFiles] = {};
  for (int i = 0; i < n; i++) {
    BlockFile* f = bfEntry(files[i]);
    if (f == nullptr) return -1;
    // A file open for reading only holds nothing to write.
    if (f->readonly) continue;
    // A journaled file is synced with its whole group, by a commit.
    if (f->journal >= 0) {
      if (!done[f->journal] && bfJournalSync(f->journal) < 0) return -1;
      done[f->journal] = true;
      continue;
    }
    fs[m] = f;
    mine[m++] = files[i];
    anyindex = anyindex || f->kind == kKindIndex;
  }
  n = m;
  files = mine;
  if (anyindex && pageFlush() < 0) return -1;
  for (int i = 0; i < n; i++) {
    BlockFile* f = fs[i];
    if (f->repair != 0) {
      std::vector<uint8_t> img(size_t(f->blocksize), 0);
      put32le(img.data(), f->repairnext);
      if (bfWrite(files[i], f->repair, img.data()) == 0) return -1;
      f->repair = 0;
    }
    // Blocks reserved and never used are not part of the file.
    if (f->ondisk > f->maxblock && cutto(*f, f->maxblock) < 0) return -1;
  }
  // The headers that will declare each file consistent; a file neither
  // marked nor with changed counts needs nothing.
  FileHeader heads[kMaxFiles];
  bool need[kMaxFiles];
  int blockfds[kMaxFiles];
  int nblocks = 0;
  for (int i = 0; i < n; i++) {
    BlockFile* f = fs[i];
    FileHeader& h = heads[i];
    if (readheader(f->fd, &h) < 0) return -1;
    FileHeader old = h;
    std::memset(h.path, 0, sizeof h.path);
    std::memcpy(h.path, f->name, strnlen(f->name, kPathMax));
    h.freehead = f->freehead;
    h.inuse = f->inuse;
    h.nkeys = f->nkeys;
    h.root = f->root;
    h.lastserial = f->lastserial;
    h.updating = 0;
    need[i] = f->marked || bfHeaderDiffers(h, old);
    if (f->marked) blockfds[nblocks++] = f->fd;
  }
  // The blocks first, then the headers that declare them consistent.  The
  // headers are not flushed here: the blocks they vouch for are durable,
  // so whenever a header reaches the disk it tells the truth.  The next
  // mark of the file flushes it (overwritten by the flag), and bfSettle or
  // the close makes it durable where no mark comes.
  if (filesys().syncmany(blockfds, nblocks) < 0) return -1;
  bool ok = true;
  for (int i = 0; i < n; i++) {
    if (!need[i]) continue;
    // Once a header clearing the flag may have reached the file, the flag
    // is no longer known to be on disk: the next block write of the file
    // must set it (and flush it) again.
    fs[i]->marked = false;
    fs[i]->clearpending = true;
    if (ok && writeheader(fs[i]->fd, &heads[i]) < 0) ok = false;
  }
  return ok ? 0 : -1;
}

int bfSettle(const int* files, int n) {
  if (n < 0 || n > kMaxFiles) return -1;
  BlockFile* fs[kMaxFiles];
  int fds[kMaxFiles];
  int m = 0;
  for (int i = 0; i < n; i++) {
    BlockFile* f = bfEntry(files[i]);
    if (f == nullptr) return -1;
    if (!f->clearpending) continue;
    fs[m] = f;
    fds[m++] = f->fd;
  }
  if (filesys().syncmany(fds, m) < 0) return -1;
  for (int i = 0; i < m; i++) fs[i]->clearpending = false;
  return 0;
}

int bfSettleAll() {
  int files[kMaxFiles];
  int n = 0;
  for (int i = 0; i < kMaxFiles; i++)
    if (table[i].fd >= 0 && table[i].clearpending) files[n++] = i;
  return bfSettle(files, n);
}

int bfMarkMany(const int* files, int n) {
  if (n < 0 || n > kMaxFiles) return -1;
  BlockFile* fs[kMaxFiles];
  int m = 0;
  for (int i = 0; i < n; i++) {
    BlockFile* f = bfEntry(files[i]);
    if (f == nullptr) return -1;
    if (f->readonly) {
      errnum = EROFS;  // opened for reading only
      return -1;
    }
    // A journaled file is marked when its commit is written into it.
    if (!f->marked && f->journal < 0) fs[m++] = f;
  }
  return marklist(fs, m);
}

int bfClose(int file) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->journal >= 0) return -1;
  if (bfSync(file) < 0 || bfSettle(&file, 1) < 0) return -1;
  // A file opened for reading only is never flushed: its clean pages go
  // here, or the next file given this entry would be served them.
  pageDiscard(file);
  if (filesys().close(f->fd) < 0) {
    // The descriptor is gone whatever close said; the data was synced.
    *f = BlockFile{};
    return -1;
  }
  *f = BlockFile{};
  return 0;
}

int bfDrop(int file) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return -1;
  pageDiscard(file);
  filesys().close(f->fd);
  *f = BlockFile{};
  return 0;
}

int64_t bfAlloc(int file) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->readonly) return -1;
  uint32_t n;
  if (f->freehead == 0) {
    if (f->inuse >= kMaxNum24) {
      errnum = ERR_NOROOM;
      return -1;
    }
    n = f->inuse + 1;
    f->allocmax = f->maxblock;
    f->allocend = true;
    f->inuse = n;
    if (n > f->maxblock) f->maxblock = n;
  } else if (f->freehead == f->repair) {
    // Its image on disk is not to be trusted; its link is known.
    n = f->repair;
    f->freehead = f->repairnext;
    f->repair = 0;
    f->allocend = false;
    f->inuse++;
  } else {
    n = f->freehead;
    uint32_t next;
    if (f->kind == kKindIndex) {
      const uint8_t* p = pageGet(file, n);
      if (p == nullptr) return -1;
      next = get32le(p);
    } else {
      std::vector<uint8_t> buf(f->blocksize);
      if (bfRead(file, n, buf.data()) == 0) return -1;
      next = get32le(buf.data());
    }
    // A link outside the file is damage: refuse it rather than follow it.
    if (next > f->maxblock) {
      errnum = ERR_DAMAGED;
      return -1;
    }
    f->freehead = next;
    f->allocend = false;
    f->inuse++;
  }
  f->allocated = n;
  bfnodealloc = true;
  return n;
}

int bfUnalloc(int file, uint32_t n) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || n == 0 || f->allocated != n) return -1;
  f->allocated = 0;
  forgetcopy(*f, n);
  if (f->kind == kKindIndex) pageDiscardNode(file, n);
  if (f->allocend) {
    droppending(*f, n);
    f->inuse--;
    f->maxblock = f->allocmax;
    if (f->ondisk > f->maxblock) cutto(*f, f->maxblock);
    return 0;
  }
  uint32_t next = f->freehead;
  f->inuse--;
  f->freehead = n;
  std::vector<uint8_t> img(size_t(f->blocksize), 0);
  put32le(img.data(), next);
  int keep = errnum;
  if (bfWrite(file, n, img.data()) == 0) {
    f->repair = n;
    f->repairnext = next;
  }
  errnum = keep;
  return 0;
}

int bfReserve(int file, uint32_t blocks) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->readonly) return -1;
  // Journaled writes go to memory until the sync: nothing to reserve.
  if (f->journal >= 0) return 0;
  uint64_t want = uint64_t(f->inuse) + blocks;
  if (want > kMaxNum24) want = kMaxNum24;
  if (f->ondisk >= want) return 0;
  if (!f->marked && bfMarkUpdate(*f) < 0) return -1;
  uint64_t had = f->ondisk;
  size_t n = size_t(want - had) * size_t(f->blocksize);
  std::vector<uint8_t> zeros(n, 0);
  long r = filesys().writeat(f->fd, kHeaderSize + had * uint64_t(f->blocksize), zeros.data(), n);
  if (r != long(n)) {
    if (r >= 0) errnum = ENOSPC;  // a short write: the disk is full
    cutto(*f, had);
    return -1;
  }
  f->ondisk = want;
  return 0;
}

int bfFree(int file, uint32_t n) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->readonly || n < 1 || n > f->maxblock) return -1;
  std::vector<uint8_t> buf(f->blocksize, 0);
  put32le(buf.data(), f->freehead);
  if (f->kind == kKindIndex) {
    uint8_t* p = pagePut(file, n);
    if (p == nullptr) return -1;
    std::memcpy(p, buf.data(), f->blocksize);
  } else if (bfWrite(file, n, buf.data()) == 0) {
    return -1;
  }
  f->inuse--;
  f->freehead = n;
  return 0;
}

int bfRead(int file, uint32_t n, void* buf) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || n < 1 || n > f->maxblock) return 0;
  if (const BlockFile::Pending* p = pendingof(*f, n)) {
    std::memcpy(buf, p->img.data(), size_t(f->blocksize));
    return f->blocksize;
  }
  if (const uint8_t* c = copyof(*f, n)) {
    std::memcpy(buf, c, size_t(f->blocksize));
    return f->blocksize;
  }
  long r = filesys().readat(f->fd, blockoffset(*f, n), buf, f->blocksize);
  if (r != f->blocksize) return 0;
  keepcopy(*f, n, buf);
  return f->blocksize;
}

int bfWrite(int file, uint32_t n, const void* buf) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->readonly || n < 1 || n > f->maxblock) return 0;
  if (f->journal >= 0) {
    keeppending(*f, n, buf, 0, f->blocksize);
    return f->blocksize;
  }
  if (!f->marked && bfMarkUpdate(*f) < 0) return 0;
  long r = filesys().writeat(f->fd, blockoffset(*f, n), buf, f->blocksize);
  if (r != f->blocksize) {
    if (r >= 0) errnum = ENOSPC;  // a short write: the disk is full
    // What the file holds now is not known: it is read again.
    forgetcopy(*f, n);
    // A block that was to make the file longer leaves no piece behind.
    if (n > f->ondisk) cutto(*f, f->ondisk);
    return 0;
  }
  if (n > f->ondisk) f->ondisk = n;
  keepcopy(*f, n, buf);
  return f->blocksize;
}

int bfWriteChange(int file, uint32_t n, const void* old, const void* buf) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || f->kind != kKindRecord || n > f->ondisk) return bfWrite(file, n, buf);
  if (f->readonly || n < 1 || n > f->maxblock) return 0;
  const uint8_t* a = static_cast<const uint8_t*>(old);
  const uint8_t* b = static_cast<const uint8_t*>(buf);
  int from = 0, to = f->blocksize;
  while (from < to && a[from] == b[from]) from++;
  while (to > from && a[to - 1] == b[to - 1]) to--;
  if (from == to) return f->blocksize;
  if (f->journal >= 0) {
    keeppending(*f, n, buf, from, to);
    return f->blocksize;
  }
  if (!f->marked && bfMarkUpdate(*f) < 0) return 0;
  long r = filesys().writeat(f->fd, blockoffset(*f, n) + uint64_t(from), b + from, size_t(to - from));
  if (r >= 0 && r != to - from) errnum = ENOSPC;  // a short write: the disk is full
  return r == to - from ? f->blocksize : 0;
}

uint32_t bfCount(int file) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return 0;
  return f->kind == kKindRecord ? f->inuse : f->nkeys;
}

int bfBlockSize(int file) {
  BlockFile* f = bfEntry(file);
  return f == nullptr ? 0 : f->blocksize;
}

int bfDupFlag(int file) {
  BlockFile* f = bfEntry(file);
  return f == nullptr ? 0 : f->dupflag;
}

int bfKeyLen(int file) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr) return 0;
  return f->dupflag != 0 ? f->keylen - kSerialLen : f->keylen;
}

void bfAbandonAll() {
  bfnodealloc = false;
  jgAbandonAll();
  pageReset();
  nodFreeAll();
  for (BlockFile& f : table) {
    if (f.fd >= 0) filesys().close(f.fd);
    f = BlockFile{};
  }
}

}  // namespace vx

namespace vx {

int64_t bfReadRun(int file, uint32_t first, uint32_t count, void* buf) {
  BlockFile* f = bfEntry(file);
  if (f == nullptr || first < 1 || first > f->maxblock) return f == nullptr ? -1 : 0;
  if (count > f->maxblock - first + 1) count = f->maxblock - first + 1;
  const size_t bs = size_t(f->blocksize);
  uint8_t* out = static_cast<uint8_t*>(buf);
  // What the file holds of the run, in one read; blocks only the journal's
  // pending images hold yet lie past its end.
  uint64_t infile = f->ondisk >= first ? std::min<uint64_t>(count, f->ondisk - first + 1) : 0;
  size_t got = 0;
  if (infile > 0) {
    long r = filesys().readat(f->fd, blockoffset(*f, first), out, size_t(infile) * bs);
    if (r != long(infile * bs)) return -1;
    got = size_t(r);
  }
  std::memset(out + got, 0, size_t(count) * bs - got);
  if (f->journal >= 0) {
    for (auto it = f->pending.lower_bound(first); it != f->pending.end() && it->first < first + count; ++it)
      std::memcpy(out + size_t(it->first - first) * bs, it->second.img.data(), bs);
  }
  return count;
}

}  // namespace vx
