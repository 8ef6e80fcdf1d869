// The fault-injecting file layer (see faultfs.h).
#include "storage/faultfs.h"

#include <cerrno>

#include "platform/errnum.h"

namespace vx {

// Clearing both count and fired flag makes n count from this call, and ends an earlier disk-full
// state.
void FaultFileSys::arm(Fault f, long n) {
  fault_ = f;
  target_ = n;
  count_ = 0;
  fired_ = false;
}

bool FaultFileSys::hit(Fault f) {
  if (fault_ != f) return false;
  // Once fired, a full disk fails every later write until arm is called again.
  if (f == Fault::DiskFull && fired_) return true;
  // Other kinds fire once: with target 3, two calls pass, the third fails, the fourth passes.
  if (++count_ != target_) return false;
  fired_ = true;
  return true;
}

long FaultFileSys::readat(int fd, uint64_t offset, void* buf, size_t n) {
  if (hit(Fault::ReadError)) {
    errnum = EIO;
    return -1;
  }
  return base_.readat(fd, offset, buf, n);
}

long FaultFileSys::writeat(int fd, uint64_t offset, const void* buf, size_t n) {
  bool isshort = fault_ == Fault::ShortWrite && hit(Fault::ShortWrite);
  if (isshort) {
    errnum = ENOSPC;
    // The first half really reaches the file: for n = 157, 78 bytes.
    long half = base_.writeat(fd, offset, buf, n / 2);
    return half < 0 ? -1 : half;
  }
  if (fault_ == Fault::DiskFull && hit(Fault::DiskFull)) {
    errnum = ENOSPC;
    return -1;
  }
  return base_.writeat(fd, offset, buf, n);
}

int FaultFileSys::sync(int fd) {
  if (hit(Fault::SyncError)) {
    errnum = EIO;
    return -1;
  }
  return base_.sync(fd);
}

}  // namespace vx
