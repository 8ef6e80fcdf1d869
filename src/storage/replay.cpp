// The replay of a journal left by a run that did not end (see database.h).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/blockinternal.h"
#include "storage/database.h"
#include "storage/dbtable.h"
#include "storage/format.h"
#include "storage/journal.h"

namespace vx {

namespace {

// Brings a database's files up to the commits held in its journal. btReplay checks the changes,
// writes them in journal order with each header marked as updating, syncs, writes the final
// headers, syncs again and only then removes the journal. A failure or crash before that leaves
// the journal in place, and a repeated replay writes the same bytes to the same offsets.
std::string journalpath(const char* base) { return std::string(base) + ".jn"; }

// The file of slot s: the record file, then the indexes.
std::string slotpath(const char* base, int s) {
  if (s == 0) return std::string(base) + ".dt";
  char name[kPathMax + 1];
  btIndexName(base, s - 1, name);
  return name;
}

// No file of ours is larger: 16,777,215 blocks of at most 64 KiB.
constexpr uint64_t kOffsetMax = uint64_t(1) << 40;

}  // namespace

bool btJournalHolds(const char* base) {
  JournalContents c;
  std::string why;
  return jnRead(journalpath(base).c_str(), &c, &why) < 0 || c.transactions > 0 || !c.damage.empty();
}

std::string btJournalDamage(const char* base) {
  JournalContents c;
  std::string why;
  std::string jpath = journalpath(base);
  if (jnRead(jpath.c_str(), &c, &why) < 0) return why;
  return c.damage.empty() ? "" : jpath + ": " + c.damage;
}

namespace {

// Writes the writes into the files of base, makes them durable and clears
// the flags with the last header each file got.  0, or -1 (why says so).
int writeinto(const char* base, const std::vector<JournalWrite>& writes, std::string* why) {
  std::string jpath = journalpath(base);
  for (const JournalWrite& w : writes) {
    bool header = w.offset == 0 && w.data.size() == size_t(kHeaderSize);
    if ((!header && w.offset < uint64_t(kHeaderSize)) || w.offset + w.data.size() > kOffsetMax) {
      *why = jpath + ": damaged (a change outside its file)";
      return -1;
    }
  }
  int fds[kJournalSlots];
  std::fill(fds, fds + kJournalSlots, -1);
  FileHeader last[kJournalSlots];
  bool haslast[kJournalSlots] = {};
  auto fail = [&](const std::string& what) {
    *why = what;
    for (int fd : fds)
      if (fd >= 0) filesys().close(fd);
    return -1;
  };
  for (const JournalWrite& w : writes) {
    int s = w.slot;
    std::string path = slotpath(base, s);
    if (fds[s] < 0) {
      fds[s] = filesys().open(path.c_str(), false);
      if (fds[s] < 0) return fail(path + ": " + std::strerror(errnum));
    }
    long r;
    if (w.offset == 0 && w.data.size() == size_t(kHeaderSize)) {
      // Each file stays marked until every commit is in it and durable.
      std::memcpy(&last[s], w.data.data(), kHeaderSize);
      haslast[s] = true;
      FileHeader marked = last[s];
      marked.updating = 1;
      r = bfWriteHeader(fds[s], &marked) < 0 ? -1 : long(kHeaderSize);
    } else {
      r = filesys().writeat(fds[s], w.offset, w.data.data(), w.data.size());
    }
    if (r != long(w.data.size())) {
      if (r >= 0) errnum = ENOSPC;
      return fail(path + ": " + std::strerror(errnum));
    }
  }
  int open[kJournalSlots];
  int n = 0;
  for (int fd : fds)
    if (fd >= 0) open[n++] = fd;
  if (filesys().syncmany(open, n) < 0) return fail(jpath + ": " + std::strerror(errnum));
  for (int s = 0; s < kJournalSlots; s++) {
    if (fds[s] < 0 || !haslast[s]) continue;
    if (bfWriteHeader(fds[s], &last[s]) < 0)
      return fail(slotpath(base, s) + ": " + std::strerror(errnum));
  }
  if (filesys().syncmany(open, n) < 0) return fail(jpath + ": " + std::strerror(errnum));
  for (int& fd : fds)
    if (fd >= 0) {
      filesys().close(fd);
      fd = -1;
    }
  return 0;
}

}  // namespace

int btReplay(const char* base, std::string* why) {
  std::string jpath = journalpath(base);
  JournalContents c;
  if (jnRead(jpath.c_str(), &c, why) < 0) return -1;
  if (!c.present || !c.readable) return 0;
  // Replaying up to the damage would drop the syncs after it without a
  // word: nothing is written, and recover decides.
  if (!c.damage.empty()) {
    *why = jpath + ": " + c.damage;
    return -1;
  }
  if (c.transactions > 0 && writeinto(base, c.writes, why) < 0) return -1;
  filesys().remove(jpath.c_str());
  filesys().syncdir(jpath.c_str());
  return c.transactions > 0 ? 1 : 0;
}

int btSalvage(const char* base, std::string* why) {
  std::string jpath = journalpath(base);
  JournalContents c;
  if (jnRead(jpath.c_str(), &c, why) < 0) return -1;
  if (!c.present || !c.readable) return 0;
  std::vector<JournalWrite> all = std::move(c.writes);
  for (JournalWrite& w : c.laterwrites) all.push_back(std::move(w));
  if (!all.empty() && writeinto(base, all, why) < 0) return -1;
  return c.transactions + c.later;
}

}  // namespace vx
