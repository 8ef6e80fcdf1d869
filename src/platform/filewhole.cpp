// Whole-file helpers over the file interface in use: read a file, replace
// it safely, append to it, make a new one.  Every step is a call of
// filesys(), so a test layer can fail any of them.
#include <cerrno>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

// Writes all n bytes at offset; a short write is a full disk.
bool writeallat(int fd, uint64_t offset, const void* data, size_t n) {
  long w = filesys().writeat(fd, offset, data, n);
  if (w == static_cast<long>(n)) return true;
  if (w >= 0) errnum = ENOSPC;
  return false;
}

// Closes fd, keeping the errnum of an earlier failure.
void closekeeping(int fd) {
  int saved = errnum;
  filesys().close(fd);
  errnum = saved;
}

}  // namespace

int filereadall(const char* path, std::string* out, size_t limit) {
  int fd = filesys().openread(path);
  if (fd < 0) return 0;
  int64_t len = filesys().size(fd);
  if (len < 0) {
    closekeeping(fd);
    return 0;
  }
  if (static_cast<uint64_t>(len) > limit) {
    errnum = EFBIG;
    closekeeping(fd);
    return 0;
  }
  std::string text(static_cast<size_t>(len), '\0');
  long r = filesys().readat(fd, 0, text.data(), text.size());
  if (r < 0) {
    closekeeping(fd);
    return 0;
  }
  text.resize(static_cast<size_t>(r));  // the file may have shrunk meanwhile
  if (filesys().close(fd) != 0) return 0;
  *out = std::move(text);
  return 1;
}

int filecreate(const char* path, const void* data, size_t n, FilePerm perm) {
  int fd = perm == FilePerm::Shared ? filesys().openshared(path) : filesys().open(path, true);
  if (fd < 0) return 0;
  bool ok = writeallat(fd, 0, data, n) && filesys().sync(fd) == 0;
  if (!ok) {
    closekeeping(fd);
  } else {
    ok = filesys().close(fd) == 0 && filesys().syncdir(path) == 0;
  }
  if (!ok) {
    int saved = errnum;
    filesys().remove(path);
    errnum = saved;
  }
  return ok ? 1 : 0;
}

int filewriteall(const char* path, const void* data, size_t n) {
  const std::string fresh = std::string(path) + ".new";
  if (filesys().exists(fresh.c_str())) filesys().remove(fresh.c_str());
  if (!filecreate(fresh.c_str(), data, n)) return 0;
  if (filesys().rename(fresh.c_str(), path) != 0 || filesys().syncdir(path) != 0) {
    int saved = errnum;
    filesys().remove(fresh.c_str());
    errnum = saved;
    return 0;
  }
  return 1;
}

int fileappend(const char* path, const void* data, size_t n, FilePerm perm) {
  bool made = false;
  int fd = filesys().open(path, false);
  if (fd < 0 && errnum == ENOENT) {
    fd = perm == FilePerm::Shared ? filesys().openshared(path) : filesys().open(path, true);
    made = fd >= 0;
  }
  if (fd < 0) return 0;
  int64_t len = filesys().size(fd);
  if (len < 0) {
    closekeeping(fd);
    return 0;
  }
  const uint64_t end = static_cast<uint64_t>(len);
  if (writeallat(fd, end, data, n) && filesys().sync(fd) == 0 &&
      (!made || filesys().syncdir(path) == 0)) {
    if (filesys().close(fd) == 0) return 1;
    // The bytes are there but the close failed: open the file again to
    // give them back.
    int saved = errnum;
    if (made) {
      filesys().remove(path);
    } else {
      fd = filesys().open(path, false);
      if (fd >= 0) {
        filesys().truncate(fd, end);
        filesys().sync(fd);
        filesys().close(fd);
      }
    }
    errnum = saved;
    return 0;
  }
  // Give back what this call added, so the file holds what it held before.
  int saved = errnum;
  filesys().truncate(fd, end);
  filesys().close(fd);
  if (made) filesys().remove(path);
  errnum = saved;
  return 0;
}

}  // namespace vx
