// POSIX implementation of the file interface, and the holder of the layer
// in use.  Every failing call stores errno in vx::errnum right after it.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

int PosixFileSys::openplain(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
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

int PosixFileSys::openlike(const char* path, const char* model) {
  struct stat st;
  if (::stat(model, &st) != 0) return fail();
  const mode_t mode = st.st_mode & 07777;
  int fd;
  do {
    fd = ::open(path, O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail();
  // The group first (a change of group may clear the set-group bit), then
  // the bits the creation mask took away.  Only the owner or root may give
  // a file another group; a file left in the process's group still works.
  if (st.st_gid != ::getgid()) (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  if (::fchmod(fd, mode) != 0) {
    fail();
    const int saved = errnum;
    ::close(fd);
    ::unlink(path);
    errnum = saved;
    return -1;
  }
  return fd;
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

namespace {

int unsupported() {
  errnum = ENOSYS;
  return -1;
}

}  // namespace

int FileSys::link(const char*, const char*) { return unsupported(); }
int FileSys::makedir(const char*) { return unsupported(); }
int FileSys::removedir(const char*) { return unsupported(); }
int FileSys::listdir(const char*, std::vector<std::string>*) { return unsupported(); }
int FileSys::readlink(const char*, std::string*) { return unsupported(); }

FileKind FileSys::kind(const char* path) {
  if (!exists(path)) return FileKind::Missing;
  return isregular(path) ? FileKind::Regular : FileKind::Other;
}

int FileSys::syncmany(const int* fds, int n) {
  for (int i = 0; i < n; i++)
    if (sync(fds[i]) < 0) return -1;
  return 0;
}

namespace {

// The threads that flush several files at once: the device takes the
// flushes together, so n files cost about one flush rather than n.  The
// threads are made when first needed and kept for the rest of the process
// (a thread made per call gains nothing); they take no signals, which
// stay with the main thread.  The calling thread flushes too, taking jobs
// from the same list, so a call ends even when no worker gets to run.  In
// a child made by fork, which has none of the workers, the flushes run one
// after another.
class FlushPool {
 public:
  static constexpr int kMaxWorkers = 9;

  // fdatasync of each of the n handles; the errno of the first failure in
  // the given order in *err.  0, or -1.
  int run(const int* fds, int n, int* err) {
    if (owner_ != getpid()) {
      // A child of fork: the workers were not copied into it, and the
      // pool's locks and condition variables, which they were waiting on,
      // must not be touched there.  One flush after another.
      for (int i = 0; i < n; i++) {
        while (::fdatasync(fds[i]) < 0) {
          if (errno != EINTR) {
            *err = errno;
            return -1;
          }
        }
      }
      return 0;
    }
    std::lock_guard<std::mutex> onecall(call_);
    std::unique_lock<std::mutex> lock(m_);
    while (workers_ < n - 1 && workers_ < kMaxWorkers && startworker()) {
    }
    jobs_.assign(fds, fds + n);
    errs_.assign(size_t(n), 0);
    next_ = 0;
    left_ = n;
    work_.notify_all();
    while (next_ < jobs_.size()) runone(lock);
    done_.wait(lock, [this] { return left_ == 0; });
    for (int e : errs_) {
      if (e != 0) {
        *err = e;
        return -1;
      }
    }
    return 0;
  }

 private:
  // Takes the next job and does it with the lock released.
  void runone(std::unique_lock<std::mutex>& lock) {
    size_t j = next_++;
    int fd = jobs_[j];
    lock.unlock();
    int e = 0;
    while (::fdatasync(fd) < 0) {
      if (errno != EINTR) {
        e = errno;
        break;
      }
    }
    lock.lock();
    errs_[j] = e;
    if (--left_ == 0) done_.notify_all();
  }

  bool startworker() {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    bool ok = true;
    try {
      std::thread([this] { serve(); }).detach();
      workers_++;
    } catch (...) {
      ok = false;  // no more threads: the caller does the rest
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
  }

  void serve() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      work_.wait(lock, [this] { return next_ < jobs_.size(); });
      runone(lock);
    }
  }

  std::mutex call_;  // one call at a time
  std::mutex m_;     // the job list
  std::condition_variable work_, done_;
  std::vector<int> jobs_, errs_;
  size_t next_ = 0;
  int left_ = 0;
  int workers_ = 0;
  const pid_t owner_ = getpid();
};

// Never destroyed: the detached workers wait on it until the process ends.
FlushPool& flushpool() {
  static FlushPool* pool = new FlushPool;
  return *pool;
}

}  // namespace

int PosixFileSys::syncmany(const int* fds, int n) {
  if (!durable_ || n <= 0) return 0;
  if (n == 1) return sync(fds[0]);
  int err = 0;
  if (flushpool().run(fds, n, &err) < 0) {
    errnum = err;
    return -1;
  }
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

int PosixFileSys::link(const char* from, const char* to) {
  return ::link(from, to) < 0 ? fail() : 0;
}

int PosixFileSys::makedir(const char* path) { return ::mkdir(path, 0777) < 0 ? fail() : 0; }

int PosixFileSys::removedir(const char* path) { return ::rmdir(path) < 0 ? fail() : 0; }

FileKind PosixFileSys::kind(const char* path) {
  struct stat st;
  if (::lstat(path, &st) != 0) return FileKind::Missing;
  if (S_ISLNK(st.st_mode)) return FileKind::Link;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  return FileKind::Other;
}

int PosixFileSys::listdir(const char* path, std::vector<std::string>* names) {
  DIR* d = ::opendir(path);
  if (d == nullptr) return fail();
  std::vector<std::string> found;
  errno = 0;
  while (const struct dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") found.push_back(n);
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    errnum = err;
    return -1;
  }
  std::sort(found.begin(), found.end());
  *names = std::move(found);
  return 0;
}

int PosixFileSys::readlink(const char* path, std::string* target) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path, buf.data(), buf.size());
    if (n < 0) return fail();
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      *target = std::move(buf);
      return 0;
    }
    if (buf.size() >= (size_t(1) << 16)) {
      errnum = ENAMETOOLONG;
      return -1;
    }
    buf.resize(buf.size() * 2);  // cut short: try again with more room
  }
}

int PosixFileSys::lock(int fd, bool exclusive) {
  int r;
  do {
    r = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? fail() : 0;
}

}  // namespace vx
