// POSIX implementation of the file interface, and the holder of the layer
// in use.  Every failing call stores errno in vx::errnum right after it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

namespace {

PosixFileSys defaultfs;
FileSys* current = nullptr;

int fail() {
  errnum = errno;
  return -1;
}

// The directory part of path ("." when it has none).
std::string dirof(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  if (slash == path) return "/";
  return std::string(path, slash - path);
}

}  // namespace

FileSys& filesys() { return current != nullptr ? *current : defaultfs; }

void setfilesys(FileSys* fs) { current = fs; }

int PosixFileSys::open(const char* path, bool create) {
  int flags = O_RDWR | O_CLOEXEC;
  if (create) flags |= O_CREAT | O_EXCL;
  int fd;
  do {
    fd = ::open(path, flags, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? fail() : fd;
}

int PosixFileSys::openshared(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? fail() : fd;
}

int PosixFileSys::openread(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? fail() : fd;
}

long PosixFileSys::readat(int fd, uint64_t offset, void* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done,
                        static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<long>(done);
}

long PosixFileSys::writeat(int fd, uint64_t offset, const void* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + done, n - done,
                         static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      if (done > 0) {
        errnum = errno;
        break;
      }
      return fail();
    }
    done += static_cast<size_t>(r);
  }
  return static_cast<long>(done);
}

int PosixFileSys::sync(int fd) {
  if (!durable_) return 0;
  // The data and the file length; other metadata is not needed to read the
  // file back.
  return ::fdatasync(fd) < 0 ? fail() : 0;
}

int FileSys::syncmany(const int* fds, int n) {
  for (int i = 0; i < n; i++)
    if (sync(fds[i]) < 0) return -1;
  return 0;
}

int PosixFileSys::close(int fd) { return ::close(fd) < 0 ? fail() : 0; }

int64_t PosixFileSys::size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return fail();
  return st.st_size;
}

int PosixFileSys::truncate(int fd, uint64_t length) {
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(length));
  } while (r < 0 && errno == EINTR);
  return r < 0 ? fail() : 0;
}

bool PosixFileSys::isregular(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int PosixFileSys::remove(const char* path) { return ::unlink(path) < 0 ? fail() : 0; }

int PosixFileSys::rename(const char* from, const char* to) {
  return ::rename(from, to) < 0 ? fail() : 0;
}

bool PosixFileSys::exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

int PosixFileSys::syncdir(const char* path) {
  if (!durable_) return 0;
  int fd = ::open(dirof(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail();
  int r = ::fsync(fd);
  if (r < 0) {
    errnum = errno;
    ::close(fd);
    return -1;
  }
  ::close(fd);
  return 0;
}

int PosixFileSys::lock(int fd, bool exclusive) {
  int r;
  do {
    r = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? fail() : 0;
}

}  // namespace vx
