// Whole-file helpers over the file interface in use: read a file, replace
// it safely, append to it, make a new one, copy one.  Every step is a call
// of filesys(), so a test layer can fail any of them.
#include <cerrno>
#include <string>
#include <vector>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

// Closes fd, keeping the errnum of an earlier failure.
void closekeeping(int fd) {
  int saved = errnum;
  filesys().close(fd);
  errnum = saved;
}

// Removes path, keeping the errnum of an earlier failure.
void removekeeping(const char* path) {
  int saved = errnum;
  filesys().remove(path);
  errnum = saved;
}

// The directory part of path, with its slash ("" when it has none).
std::string dirpart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool filewriteat(int fd, uint64_t offset, const void* data, size_t n) {
  if (n == 0) return true;
  long w = filesys().writeat(fd, offset, data, n);
  if (w == static_cast<long>(n)) return true;
  if (w >= 0) errnum = ENOSPC;
  return false;
}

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
  bool ok = filewriteat(fd, 0, data, n) && filesys().sync(fd) == 0;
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

std::string filereplacetarget(const char* path) {
  std::string at = path;
  // A chain of links longer than the system would follow is a loop.
  for (int hops = 0; hops < 40; ++hops) {
    if (filesys().kind(at.c_str()) != FileKind::Link) return at;
    std::string to;
    if (filesys().readlink(at.c_str(), &to) != 0) return "";
    at = (!to.empty() && to[0] == '/') ? to : dirpart(at) + to;
  }
  errnum = ELOOP;
  return "";
}

bool FileReplace::write(const char* path, const void* data, size_t n) {
  abandon();
  target = filereplacetarget(path);
  if (target.empty()) return false;
  fresh = target + ".new";
  if (filesys().kind(fresh.c_str()) != FileKind::Missing && filesys().remove(fresh.c_str()) != 0)
    return false;
  const bool old = filesys().exists(target.c_str());
  fd = old ? filesys().openlike(fresh.c_str(), target.c_str()) : filesys().open(fresh.c_str(), true);
  if (fd < 0) return false;
  if (!filewriteat(fd, 0, data, n) || filesys().sync(fd) != 0) {
    abandon();
    return false;
  }
  return true;
}

bool FileReplace::rename() {
  if (fd < 0) return false;
  if (filesys().rename(fresh.c_str(), target.c_str()) != 0) {
    abandon();
    return false;
  }
  renamed_ = true;
  return true;
}

bool FileReplace::syncdir() { return filesys().syncdir(target.c_str()) == 0; }

void FileReplace::abandon() {
  if (fd >= 0) closekeeping(fd);
  if (fd >= 0 && !renamed_) removekeeping(fresh.c_str());
  fd = -1;
  renamed_ = false;
}

int filewriteall(const char* path, const void* data, size_t n) {
  FileReplace r;
  if (!r.write(path, data, n) || !r.rename()) return 0;
  const bool synced = r.syncdir();
  const int fd = r.fd;
  r.fd = -1;
  if (filesys().close(fd) != 0 || !synced) return 0;
  return 1;
}

int filecopy(const char* from, const char* to) {
  const int in = filesys().openread(from);
  if (in < 0) return 0;
  const int out = filesys().openlike(to, from);
  if (out < 0) {
    closekeeping(in);
    return 0;
  }
  std::vector<char> buf(size_t(1) << 20);
  bool ok = true;
  for (uint64_t at = 0; ok;) {
    const long got = filesys().readat(in, at, buf.data(), buf.size());
    if (got < 0) ok = false;
    if (got <= 0) break;
    ok = filewriteat(out, at, buf.data(), size_t(got));
    at += uint64_t(got);
  }
  ok = ok && filesys().sync(out) == 0;
  if (!ok) {
    closekeeping(out);
  } else {
    ok = filesys().close(out) == 0 && filesys().syncdir(to) == 0;
  }
  closekeeping(in);
  if (!ok) removekeeping(to);
  return ok ? 1 : 0;
}

int fileappend(const char* path, const void* data, size_t n, FilePerm perm) {
  bool made = false;
  int fd = filesys().openplain(path);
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
  if (filewriteat(fd, end, data, n) && filesys().sync(fd) == 0 &&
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
