// The fault-injecting file layer (see faultfs.h).
#include "common/faultfs.h"

#include <cerrno>

#include "platform/errnum.h"

namespace vx {

namespace {

// Passes calls to the wrapped file layer but lets hit decide first whether this one must fail. arm
// chooses one fault class and a call number, and hit counts only calls of that class, so other
// traffic does not shift the chosen call. Most failures go through failio, which reports EIO
// without reaching the real files; writes and closes have their own ways.
int failio() {
  errnum = EIO;
  return -1;
}

}  // namespace

const char* faultname(Fault f) {
  switch (f) {
    case Fault::None: return "None";
    case Fault::ShortWrite: return "ShortWrite";
    case Fault::DiskFull: return "DiskFull";
    case Fault::ReadError: return "ReadError";
    case Fault::SyncError: return "SyncError";
    case Fault::OpenError: return "OpenError";
    case Fault::CloseError: return "CloseError";
    case Fault::TruncateError: return "TruncateError";
    case Fault::RenameError: return "RenameError";
    case Fault::SyncDirError: return "SyncDirError";
    case Fault::LinkError: return "LinkError";
    case Fault::MakeDirError: return "MakeDirError";
    case Fault::RemoveError: return "RemoveError";
  }
  return "?";
}

void FaultFileSys::arm(Fault f, long n) {
  fault_ = f;
  target_ = n;
  count_ = 0;
  fired_ = false;
}

bool FaultFileSys::hit(Fault f) {
  if (fault_ != f) return false;
  // A full disk stays full: after the first hit, later writes fail without being counted.
  if (f == Fault::DiskFull && fired_) return true;
  // Armed with 3, the count runs 1, 2, 3 and the third call fails; the fourth makes it 4, which no
  // longer matches.
  if (++count_ != target_) return false;
  fired_ = true;
  return true;
}

int FaultFileSys::open(const char* path, bool create) {
  if (hit(Fault::OpenError)) return failio();
  return base_.open(path, create);
}

int FaultFileSys::openshared(const char* path) {
  if (hit(Fault::OpenError)) return failio();
  return base_.openshared(path);
}

int FaultFileSys::openlike(const char* path, const char* model) {
  if (hit(Fault::OpenError)) return failio();
  return base_.openlike(path, model);
}

int FaultFileSys::openread(const char* path) {
  if (hit(Fault::OpenError)) return failio();
  return base_.openread(path);
}

int FaultFileSys::openplain(const char* path) {
  if (hit(Fault::OpenError)) return failio();
  return base_.openplain(path);
}

long FaultFileSys::readat(int fd, uint64_t offset, void* buf, size_t n) {
  if (hit(Fault::ReadError)) return failio();
  return base_.readat(fd, offset, buf, n);
}

long FaultFileSys::writeat(int fd, uint64_t offset, const void* buf, size_t n) {
  if (hit(Fault::ShortWrite)) {
    errnum = ENOSPC;
    // Half is rounded down, so a 5-byte write stores 2 bytes and a 1-byte write none. The caller
    // gets the short count, not -1, and must compare it with what it asked for.
    long half = base_.writeat(fd, offset, buf, n / 2);
    return half < 0 ? -1 : half;
  }
  if (hit(Fault::DiskFull)) {
    errnum = ENOSPC;
    return -1;
  }
  return base_.writeat(fd, offset, buf, n);
}

int FaultFileSys::sync(int fd) {
  if (hit(Fault::SyncError)) return failio();
  return base_.sync(fd);
}

int FaultFileSys::close(int fd) {
  if (hit(Fault::CloseError)) {
    // The real handle is closed first so that repeated fault runs do not leak descriptors; failio
    // comes after it so that EIO is the error left standing.
    base_.close(fd);
    return failio();
  }
  return base_.close(fd);
}

int FaultFileSys::truncate(int fd, uint64_t length) {
  if (hit(Fault::TruncateError)) return failio();
  return base_.truncate(fd, length);
}

int FaultFileSys::rename(const char* from, const char* to) {
  if (hit(Fault::RenameError)) return failio();
  return base_.rename(from, to);
}

int FaultFileSys::syncdir(const char* path) {
  if (hit(Fault::SyncDirError)) return failio();
  return base_.syncdir(path);
}

int FaultFileSys::link(const char* from, const char* to) {
  if (hit(Fault::LinkError)) return failio();
  return base_.link(from, to);
}

int FaultFileSys::makedir(const char* path) {
  if (hit(Fault::MakeDirError)) return failio();
  return base_.makedir(path);
}

int FaultFileSys::remove(const char* path) {
  if (hit(Fault::RemoveError)) return failio();
  return base_.remove(path);
}

int FaultFileSys::removedir(const char* path) {
  if (hit(Fault::RemoveError)) return failio();
  return base_.removedir(path);
}

}  // namespace vx
