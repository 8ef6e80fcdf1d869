// A file layer for tests that fails chosen calls.
//
// It passes every call on to another FileSys and counts the calls of one
// class.  Armed with a fault and a number n, the n-th counted call from
// then on fails in the fault's way:
//   ShortWrite    that write stores only half its bytes and says so;
//   DiskFull      that write and every later one stores nothing (ENOSPC),
//                 until the layer is disarmed;
//   ReadError     that read fails (EIO);
//   SyncError     that sync of a file fails (EIO);
//   OpenError     that open (open, openshared, openlike, openread or
//                 openplain)
//                 fails (EIO),
//                 making nothing;
//   CloseError    that close fails (EIO), the handle closed all the same;
//   TruncateError that truncate fails (EIO), the file left as it was;
//   RenameError   that rename fails (EIO), both names left as they were;
//   SyncDirError  that sync of a directory fails (EIO);
//   LinkError     that hard link fails (EIO), nothing made;
//   MakeDirError  that directory make fails (EIO), nothing made;
//   RemoveError   that remove of a file or a directory fails (EIO), the
//                 name left as it was.
// faultrun.h runs an operation with n = 1, 2, ... until the fault no
// longer fires, checking the files after each run.
#pragma once

#include <ostream>

#include "platform/fileio.h"

namespace vx {

enum class Fault {
  None,
  ShortWrite,
  DiskFull,
  ReadError,
  SyncError,
  OpenError,
  CloseError,
  TruncateError,
  RenameError,
  SyncDirError,
  LinkError,
  MakeDirError,
  RemoveError,
};

// Every fault but None, in the order above.
inline constexpr Fault kAllFaults[] = {Fault::ShortWrite,    Fault::DiskFull,    Fault::ReadError,
                                       Fault::SyncError,     Fault::OpenError,   Fault::CloseError,
                                       Fault::TruncateError, Fault::RenameError, Fault::SyncDirError};

// The faults of the calls on names and directories, which the database
// tool makes (links, new folders, removes); not in kAllFaults, so the
// fault runs of the program's own saves stay as they were.
inline constexpr Fault kNameFaults[] = {Fault::LinkError, Fault::MakeDirError, Fault::RemoveError};

// The fault's name as written above ("None" for None).
const char* faultname(Fault f);
// For test names and messages.
inline void PrintTo(Fault f, std::ostream* os) { *os << faultname(f); }

class FaultFileSys : public ForwardFileSys {
 public:
  explicit FaultFileSys(FileSys& base) : ForwardFileSys(base) {}

  // Arms fault f for the n-th (1-based) counted call from now; resets the
  // count and the fired flag.
  void arm(Fault f, long n);
  // No more faults; the files work normally again.
  void disarm() { arm(Fault::None, 0); }
  // True once the armed fault has happened.
  bool fired() const { return fired_; }

  int open(const char* path, bool create) override;
  int openshared(const char* path) override;
  int openlike(const char* path, const char* model) override;
  int openread(const char* path) override;
  int openplain(const char* path) override;
  long readat(int fd, uint64_t offset, void* buf, size_t n) override;
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override;
  int sync(int fd) override;
  // One sync after another through this layer, so each can be failed.
  int syncmany(const int* fds, int n) override { return FileSys::syncmany(fds, n); }
  int close(int fd) override;
  int truncate(int fd, uint64_t length) override;
  int rename(const char* from, const char* to) override;
  int syncdir(const char* path) override;
  int link(const char* from, const char* to) override;
  int makedir(const char* path) override;
  int remove(const char* path) override;
  int removedir(const char* path) override;

 private:
  // Counts one call of class f; true when this call is to fail.
  bool hit(Fault f);

  Fault fault_ = Fault::None;
  long target_ = 0;
  long count_ = 0;
  bool fired_ = false;
};

}  // namespace vx
