// The file interface: the one seam between the system and the operating
// system's files.
//
// Every file the system touches (the database files, the settings file,
// screen.sav, the help file, templates, capture and printer files, the
// tool's exports and imports) is opened, read and written only through the
// FileSys in use, so tests can put a layer in between that fails chosen
// calls (short writes, failed reads, a full disk).  Offsets and sizes are in
// bytes.  Handles are small non-negative integers given by open.  On every
// failure the implementation stores the reason in vx::errnum (the system's
// error number: errno for the POSIX layer).
//
// The whole-file helpers at the end (filereadall, filewriteall, fileappend,
// filecreate) are built on the virtual calls, so a test layer sees and can
// fail each of their steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

class FileSys {
 public:
  virtual ~FileSys() = default;

  // Opens path for reading and writing.  With create set the file must not
  // exist: it is made (readable and writable by the owner) and opened.
  // Returns a handle >= 0, or -1.
  virtual int open(const char* path, bool create) = 0;
  // Like open with create set, but the new file is readable and writable
  // by everyone the process's file-creation mask lets through (0666 less
  // the umask): for the files the operator keeps, prints or edits
  // (screen.sav, templates, the help file), not the database's own.
  // Returns a handle >= 0, or -1.  This one makes an owner-only file.
  virtual int openshared(const char* path) { return open(path, true); }
  // Like open with create set (path must not exist), but the new file
  // gets the permission bits of the existing file model, whatever the
  // file-creation mask says, and its group where the process may give it:
  // for a file that is to replace model by a rename.  Returns a handle
  // >= 0, or -1 (model missing, or path not made; nothing is left behind).
  // This one makes an owner-only file.
  virtual int openlike(const char* path, const char* model) {
    (void)model;
    return open(path, true);
  }
  // Opens an existing file for reading only.  Returns a handle >= 0, or -1.
  virtual int openread(const char* path) = 0;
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
  // Cuts (or extends with zeros) the open file to length bytes.  Returns 0,
  // or -1.
  virtual int truncate(int fd, uint64_t length) = 0;
  // True when path names a regular file (not a directory, device or pipe).
  virtual bool isregular(const char* path) = 0;
  // Deletes / renames a file.  Return 0, or -1.
  virtual int remove(const char* path) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  // True when path names an existing file.
  virtual bool exists(const char* path) = 0;
  // Makes the directory entries of the directory holding path durable
  // (after a create, remove or rename).  Returns 0, or -1.
  virtual int syncdir(const char* path) = 0;
  // Takes an advisory lock on the open file: exclusive, or shared with
  // other shared ones.  It does not wait: -1 with errnum EWOULDBLOCK when
  // another opening holds a lock that conflicts.  The lock goes with the
  // close of fd or the end of the process.  Returns 0, or -1.
  virtual int lock(int fd, bool exclusive) = 0;
};

// The POSIX files.  With durable false, sync and syncdir only succeed
// without asking the system to flush (for measurements without fsync).
class PosixFileSys : public FileSys {
 public:
  explicit PosixFileSys(bool durable = true) : durable_(durable) {}
  int open(const char* path, bool create) override;
  int openshared(const char* path) override;
  int openlike(const char* path, const char* model) override;
  int openread(const char* path) override;
  long readat(int fd, uint64_t offset, void* buf, size_t n) override;
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override;
  int sync(int fd) override;
  // The flushes run at once on a few threads kept for the purpose.
  int syncmany(const int* fds, int n) override;
  int close(int fd) override;
  int64_t size(int fd) override;
  int truncate(int fd, uint64_t length) override;
  bool isregular(const char* path) override;
  int remove(const char* path) override;
  int rename(const char* from, const char* to) override;
  bool exists(const char* path) override;
  int syncdir(const char* path) override;
  int lock(int fd, bool exclusive) override;

 private:
  bool durable_;
};

// A layer that passes every call on to another; test layers derive from it
// and override only the calls they watch or fail.
class ForwardFileSys : public FileSys {
 public:
  explicit ForwardFileSys(FileSys& base) : base_(base) {}
  int open(const char* path, bool create) override { return base_.open(path, create); }
  int openshared(const char* path) override { return base_.openshared(path); }
  int openlike(const char* path, const char* model) override {
    return base_.openlike(path, model);
  }
  int openread(const char* path) override { return base_.openread(path); }
  long readat(int fd, uint64_t offset, void* buf, size_t n) override {
    return base_.readat(fd, offset, buf, n);
  }
  long writeat(int fd, uint64_t offset, const void* buf, size_t n) override {
    return base_.writeat(fd, offset, buf, n);
  }
  int sync(int fd) override { return base_.sync(fd); }
  int syncmany(const int* fds, int n) override { return base_.syncmany(fds, n); }
  int close(int fd) override { return base_.close(fd); }
  int64_t size(int fd) override { return base_.size(fd); }
  int truncate(int fd, uint64_t length) override { return base_.truncate(fd, length); }
  bool isregular(const char* path) override { return base_.isregular(path); }
  int remove(const char* path) override { return base_.remove(path); }
  int rename(const char* from, const char* to) override { return base_.rename(from, to); }
  bool exists(const char* path) override { return base_.exists(path); }
  int syncdir(const char* path) override { return base_.syncdir(path); }
  int lock(int fd, bool exclusive) override { return base_.lock(fd, exclusive); }

 protected:
  FileSys& base_;
};

// The file layer in use: the POSIX one unless a test installed another.
FileSys& filesys();
// Installs fs (not owned); nullptr goes back to the POSIX layer.
void setfilesys(FileSys* fs);

// --- whole files, through filesys() ---------------------------------------

// Who may read and write a file the helpers below make: the owner only
// (open with create), or everyone the file-creation mask lets through
// (openshared).
enum class FilePerm { Owner, Shared };

// Reads the whole file at path (opened read-only) into *out.  Returns 1 on
// success.  Returns 0 when it cannot be opened or read, or is longer than
// limit bytes (errnum EFBIG); *out is then unchanged.
int filereadall(const char* path, std::string* out, size_t limit);

// Replaces the file at path by the n bytes of data, so that a crash or a
// failure at any point leaves either the old file whole or the new one:
// the bytes go to path + ".new" (a stale one is removed first), which is
// synced, renamed over path, and the directory synced.  Returns 1 on
// success; 0 on a failure (errnum set), the old file then as it was and the
// ".new" file removed.  A new file is readable and writable by the owner;
// one that replaces an old file does not keep the old one's permissions.
int filewriteall(const char* path, const void* data, size_t n);

// Adds the n bytes of data at the end of the file at path, making the file
// (with permission perm) when it does not exist, and syncs it (and, for a
// new file, its directory entry).  Returns 1 on success.  On a failure
// (errnum set; a short write counts as a full disk, errnum ENOSPC) the file
// is cut back to the length it had, so it holds what it held before (a
// file this call made is removed), and 0 is returned.
int fileappend(const char* path, const void* data, size_t n, FilePerm perm = FilePerm::Owner);

// Makes a new file at path (with permission perm) holding the n bytes of
// data, synced, with its directory entry synced.  Returns 1 on success.
// Returns 0 when path exists already (it is left alone, errnum EEXIST) or
// on any failure, after which the partial file is removed.
int filecreate(const char* path, const void* data, size_t n, FilePerm perm = FilePerm::Owner);

}  // namespace vx
