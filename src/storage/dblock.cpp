// The run's advisory locks (see dblock.h).
#include "storage/dblock.h"

#include <cerrno>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

// Holds one open descriptor per locked file in a process-wide array, where -1 marks an empty slot.
// The lock lasts as long as its descriptor stays open, so dbLock fills the slots and dbUnlock
// gives the locks up by closing them.
constexpr int kLockFiles = 7;
int held[kLockFiles] = {-1, -1, -1, -1, -1, -1, -1};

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
        // This descriptor is not in held yet, so dbUnlock would not close it.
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
  }
  return 1;
}

void dbUnlock() {
  for (int& fd : held) {
    if (fd >= 0) filesys().close(fd);
    fd = -1;
  }
}

}  // namespace vx
