// Journaled files (see blockfile.h): the groups of files that share a redo
// journal, their commits, the writing of a commit into the files and the
// checkpoints.
//
// The order that keeps a crash harmless:
//   1. a commit reaches the journal with one flush before any of its bytes
//      is written into a file;
//   2. before the first write into a file after a checkpoint, its flag is
//      set and durable (as for direct writes), so a file on disk is marked
//      whenever it may hold a mix of commits;
//   3. a checkpoint makes the files durable, then clears their flags and
//      makes that durable, and only then starts the journal over.
// So at any moment the files are consistent as of the last checkpoint and
// unmarked, or marked and the journal holds every commit since that
// checkpoint, which btReplay writes again.
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/blockinternal.h"
#include "storage/journal.h"
#include "storage/pagecache.h"

namespace vx {

namespace {

// A journal that has grown past this at a commit is checkpointed: large
// enough that a checkpoint's flush carries many blocks at once, small
// enough that a replay is quick.
constexpr uint64_t kCheckpointBytes = uint64_t(4) << 20;
// The most bytes of neighbouring writes a commit puts into a file at once.
constexpr uint64_t kRunBytes = uint64_t(1) << 20;

struct Group {
  bool used = false;
  Journal journal;
  int files[kJournalSlots] = {};
  int n = 0;
  bool dirty = false;  // committed since the last checkpoint
};

Group groups[kMaxFiles];

Group* groupof(int g) {
  if (g < 0 || g >= kMaxFiles || !groups[g].used) return nullptr;
  return &groups[g];
}

// The header file f is to have once its pending blocks are in it, flag
// cleared.
FileHeader headernow(const BlockFile& f) {
  FileHeader h = f.committed;
  std::memset(h.path, 0, sizeof h.path);
  std::memcpy(h.path, f.name, strnlen(f.name, kPathMax));
  h.freehead = f.freehead;
  h.inuse = f.inuse;
  h.nkeys = f.nkeys;
  h.root = f.root;
  h.lastserial = f.lastserial;
  h.updating = 0;
  return h;
}

int commit(Group& g) {
  // The node cache's dirty nodes become pending images.
  if (pageFlush() < 0) return -1;
  std::vector<JournalWrite> writes;
  bool touched[kJournalSlots] = {};
  FileHeader heads[kJournalSlots];
  for (int s = 0; s < g.n; s++) {
    BlockFile* f = bfEntry(g.files[s]);
    if (f == nullptr) return -1;
    for (const auto& [n, p] : f->pending) {
      if (p.lo >= p.hi) continue;
      JournalWrite w;
      w.slot = s;
      w.offset = bfOffset(*f, n) + uint64_t(p.lo);
      w.data.assign(p.img.begin() + p.lo, p.img.begin() + p.hi);
      writes.push_back(std::move(w));
      touched[s] = true;
    }
    heads[s] = headernow(*f);
    if (touched[s] || bfHeaderDiffers(heads[s], f->committed)) {
      touched[s] = true;
      JournalWrite w;
      w.slot = s;
      w.offset = 0;
      const uint8_t* hb = reinterpret_cast<const uint8_t*>(&heads[s]);
      w.data.assign(hb, hb + kHeaderSize);
      writes.push_back(std::move(w));
    }
  }
  if (writes.empty()) return 0;
  if (jnCommit(g.journal, writes) < 0) return -1;
  g.dirty = true;

  // Into the files, each marked first where it is not since the last
  // checkpoint.  A failure from here on leaves the commit in the journal
  // and the images pending: the next commit writes them again.
  BlockFile* tomark[kJournalSlots];
  int m = 0;
  for (int s = 0; s < g.n; s++) {
    BlockFile* f = bfEntry(g.files[s]);
    if (touched[s] && !f->marked) tomark[m++] = f;
  }
  if (bfMarkList(tomark, m) < 0) return -1;
  std::vector<uint8_t> run;
  for (size_t i = 0; i < writes.size();) {
    const JournalWrite& w = writes[i];
    BlockFile* f = bfEntry(g.files[w.slot]);
    if (w.offset == 0) {
      // The flag stays set in the file until the checkpoint.
      FileHeader h;
      std::memcpy(&h, w.data.data(), kHeaderSize);
      h.updating = 1;
      if (bfWriteHeader(f->fd, &h) < 0) return -1;
      ++i;
      continue;
    }
    // Writes that follow each other in one file go out as one: the blocks
    // of a run of adds lie side by side.
    size_t j = i + 1;
    uint64_t end = w.offset + w.data.size();
    while (j < writes.size() && writes[j].slot == w.slot && writes[j].offset == end &&
           end - w.offset + writes[j].data.size() <= kRunBytes)
      end += writes[j++].data.size();
    const uint8_t* data = w.data.data();
    size_t n = w.data.size();
    if (j > i + 1) {
      run.clear();
      for (size_t k = i; k < j; k++) run.insert(run.end(), writes[k].data.begin(), writes[k].data.end());
      data = run.data();
      n = run.size();
    }
    long r = filesys().writeat(f->fd, w.offset, data, n);
    if (r != long(n)) {
      if (r >= 0) errnum = ENOSPC;
      return -1;
    }
    i = j;
  }
  for (int s = 0; s < g.n; s++) {
    if (!touched[s]) continue;
    BlockFile* f = bfEntry(g.files[s]);
    for (const auto& entry : f->pending)
      if (entry.first > f->ondisk) f->ondisk = entry.first;
    f->pending.clear();
    f->pendingbytes = 0;
    f->committed = heads[s];
  }
  return 0;
}

// Makes what the journal holds durable in the files and starts it over.
// Changes not yet committed stay in memory for the next commit: the files
// and their flags tell the truth about the commits, not about those.
int checkpoint(Group& g) {
  if (!g.dirty) return 0;
  int fds[kJournalSlots];
  BlockFile* fs[kJournalSlots];
  int m = 0;
  for (int s = 0; s < g.n; s++) {
    BlockFile* f = bfEntry(g.files[s]);
    if (f->marked) {
      fs[m] = f;
      fds[m++] = f->fd;
    }
  }
  // The commits durable in the files, then the flags cleared, durably.
  if (filesys().syncmany(fds, m) < 0) return -1;
  for (int i = 0; i < m; i++)
    if (bfWriteHeader(fs[i]->fd, &fs[i]->committed) < 0) return -1;
  if (filesys().syncmany(fds, m) < 0) return -1;
  for (int i = 0; i < m; i++) fs[i]->marked = false;
  if (jnReset(g.journal) < 0) return -1;
  g.dirty = false;
  return 0;
}

}  // namespace

int bfJournalOn(const int* files, int n, const char* path) {
  if (n < 1 || n > kJournalSlots) return -1;
  int gi = 0;
  while (gi < kMaxFiles && groups[gi].used) gi++;
  if (gi == kMaxFiles) return -1;
  FileHeader heads[kJournalSlots];
  for (int i = 0; i < n; i++) {
    BlockFile* f = bfEntry(files[i]);
    if (f == nullptr || f->readonly || f->journal >= 0) return -1;
  }
  if (bfSyncMany(files, n) < 0 || bfSettle(files, n) < 0) return -1;
  for (int i = 0; i < n; i++)
    if (bfReadHeader(bfEntry(files[i])->fd, &heads[i]) < 0) return -1;
  Group& g = groups[gi];
  g = Group{};
  if (jnCreate(g.journal, path) < 0) return -1;
  g.used = true;
  g.n = n;
  for (int i = 0; i < n; i++) {
    BlockFile* f = bfEntry(files[i]);
    g.files[i] = files[i];
    f->journal = gi;
    f->jslot = i;
    f->committed = heads[i];
  }
  return gi;
}

int bfJournalSync(int group) {
  Group* g = groupof(group);
  if (g == nullptr) return -1;
  if (commit(*g) < 0) return -1;
  return g->journal.end >= kCheckpointBytes ? checkpoint(*g) : 0;
}

int bfJournalSettleAll() {
  int r = 0;
  for (Group& g : groups)
    if (g.used && g.dirty && checkpoint(g) < 0) r = -1;
  return r;
}

bool bfJournalDirty() {
  for (const Group& g : groups)
    if (g.used && g.dirty) return true;
  return false;
}

int bfJournalOff(int group) {
  Group* g = groupof(group);
  if (g == nullptr) return -1;
  int r = commit(*g) < 0 ? -1 : checkpoint(*g);
  for (int s = 0; s < g->n; s++) {
    BlockFile* f = bfEntry(g->files[s]);
    if (f == nullptr) continue;
    f->journal = -1;
    f->pending.clear();
    f->pendingbytes = 0;
  }
  if (r == 0) {
    r = jnRemove(g->journal);
  } else {
    int keep = errnum;
    jnDrop(g->journal);
    errnum = keep;
  }
  *g = Group{};
  return r;
}

int bfJournalOf(int file) {
  BlockFile* f = bfEntry(file);
  return f == nullptr ? -1 : f->journal;
}

size_t bfJournalPending(int group) {
  Group* g = groupof(group);
  if (g == nullptr) return 0;
  size_t bytes = 0;
  for (int s = 0; s < g->n; s++)
    if (BlockFile* f = bfEntry(g->files[s])) bytes += f->pendingbytes;
  return bytes;
}

void jgAbandonAll() {
  for (Group& g : groups) {
    jnDrop(g.journal);
    g = Group{};
  }
}

}  // namespace vx
