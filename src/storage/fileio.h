// The file interface: the one seam between the storage engine and the
// operating system's files.
//
// The engine opens, reads and writes its block files only through the
// FileSys in use, so tests can put a layer in between that fails chosen
// calls (short writes, failed reads, a full disk).  Offsets and sizes are in
// bytes.  Handles are small non-negative integers given by open.  On every
// failure the implementation stores the reason in vx::errnum (the system's
// error number: errno for the POSIX layer).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

class FileSys {
 public:
  virtual ~FileSys() = default;

  // Opens path for reading and writing.  With create set the file must not
  // exist: it is made (readable and writable by the owner) and opened.
  // Returns a handle >= 0, or -1.
  virtual int open(const char* path, bool create) = 0;
  // Reads up to n bytes at offset.  Returns the number read (fewer at the
  // end of the file), or -1.
  virtual long readat(int fd, uint64_t offset, void* buf, size_t n) = 0;
  // Writes n bytes at offset.  Returns the number written (fewer than n is
  // a short write, a failure to the engine), or -1.
  virtual long writeat(int fd, uint64_t offset, const void* buf, size_t n) = 0;
  // Makes everything written through fd durable.  Returns 0, or -1.
  virtual int sync(int fd) = 0;
  // Makes everything written through each of the n handles durable, the
  // files in any order or at once.  Returns 0; -1 when one of them fails
  // (then any of the others may or may not be durable).  This one syncs
  // them one after another in the given order and stops at a failure.
  virtual int syncmany(const int* fds, int n);
  // Closes fd (even when it reports a failure).  Returns 0, or -1.
  virtual int close(int fd) = 0;
  // Size of the open file in bytes, or -1.
  virtual int64_t size(int fd) = 0;
  // Deletes / renames a file.  Return 0, or -1.
  virtual int remove(const char* path) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  // True when path names an existing file.
  virtual bool exists(const char* path) = 0;
  // Makes the directory entries of the directory holding path durable
  // (after a create, remove or rename).  Returns 0, or -1.
  virtual int syncdir(const char* path) = 0;
};

// The POSIX files.  With durable false, sync and syncdir only succeed
// without asking the system to flush (for measurements without fsync).
class PosixFileSys : public FileSys {
 public:
  explicit PosixFileSys(bool durable = true) : durable_(durable) {}
  int open(const char* path, bool create) override;
  long readat(int fd, uint64_t offset, void* buf, size_t n) override;
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override;
  int sync(int fd) override;
  int close(int fd) override;
  int64_t size(int fd) override;
  int remove(const char* path) override;
  int rename(const char* from, const char* to) override;
  bool exists(const char* path) override;
  int syncdir(const char* path) override;

 private:
  bool durable_;
};

// The file layer in use: the POSIX one unless a test installed another.
FileSys& filesys();
// Installs fs (not owned); nullptr goes back to the POSIX layer.
void setfilesys(FileSys* fs);

}  // namespace vx
