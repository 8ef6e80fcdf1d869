// The run's advisory locks (see dblock.h).
#include "storage/dblock.h"

#include <cerrno>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

constexpr int kLockFiles = 7;
int held[kLockFiles] = {-1, -1, -1, -1, -1, -1, -1};
std::string heldname[kLockFiles];
bool heldexclusive = false;
// The lock dbLockPrepare took on a file about to replace held[incoming].
int incomingfd = -1;
int incoming = -1;

// The slot holding name's lock, or -1.
int slotof(const char* name) {
  for (int i = 0; i < kLockFiles; i++)
    if (held[i] >= 0 && heldname[i] == name) return i;
  return -1;
}

}  // namespace

int dbLock(const char* base, bool exclusive) {
  dbUnlock();
  const std::string b = base;
  const std::string names[kLockFiles] = {b + ".hdr", b + ".dt",  b + ".nx0", b + ".nx1",
                                         b + ".nx2", b + ".nx3", b + ".nx4"};
  for (int i = 0; i < kLockFiles; i++) {
    if (!filesys().exists(names[i].c_str())) continue;
    int fd = filesys().openread(names[i].c_str());
    if (fd < 0) continue;
    if (filesys().lock(fd, exclusive) < 0) {
      if (errnum == EWOULDBLOCK) {
        filesys().close(fd);
        dbUnlock();
        errnum = EWOULDBLOCK;
        return 0;
      }
      // No locks on this file system: nothing to hold.
      filesys().close(fd);
      continue;
    }
    held[i] = fd;
    heldname[i] = names[i];
  }
  heldexclusive = exclusive;
  return 1;
}

DbHolder dbLockHolder(const char* dir) {
  const int fd = filesys().openread(dir);
  if (fd < 0) return DbHolder::Program;
  const bool busy = filesys().lock(fd, true) < 0 && errnum == EWOULDBLOCK;
  filesys().close(fd);
  return busy ? DbHolder::AdminTool : DbHolder::Program;
}

void dbUnlock() {
  for (int& fd : held) {
    if (fd >= 0) filesys().close(fd);
    fd = -1;
  }
  dbLockAbandon();
}

int dbLockPrepare(const char* name, const char* fresh) {
  dbLockAbandon();
  const int slot = slotof(name);
  if (slot < 0) return 1;
  int fd = filesys().openread(fresh);
  if (fd < 0) return 0;
  if (filesys().lock(fd, heldexclusive) < 0) {
    const int saved = errnum;
    filesys().close(fd);
    errnum = saved;
    return 0;
  }
  incomingfd = fd;
  incoming = slot;
  return 1;
}

void dbLockCommit(const char* name) {
  if (incomingfd < 0 || slotof(name) != incoming) return;
  filesys().close(held[incoming]);
  held[incoming] = incomingfd;
  incomingfd = -1;
  incoming = -1;
}

void dbLockAbandon() {
  if (incomingfd >= 0) filesys().close(incomingfd);
  incomingfd = -1;
  incoming = -1;
}

}  // namespace vx
