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
#include <vector>

namespace vx {

// What a path names, a symbolic link not followed.
enum class FileKind { Missing, Regular, Directory, Link, Other };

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
  // Like open without create, but path itself must not be a symbolic link
  // (-1 with errnum ELOOP): for a file the program appends to in its own
  // folder, which a link must not lead out of.  A file layer without links
  // keeps this one.
  virtual int openplain(const char* path) { return open(path, false); }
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

  // The calls on names and directories below are those of the database
  // tool.  A layer without directories may leave them as they are here:
  // they fail with errnum ENOSYS (kind answers from exists and isregular).
  //
  // Gives the file from a second name to (a hard link; to must not exist).
  // Returns 0, or -1 (EEXIST; EPERM or EXDEV where the file system has no
  // such links, and a copy must serve).
  virtual int link(const char* from, const char* to);
  // Makes the directory path, readable and writable by everyone the
  // file-creation mask lets through.  Returns 0, or -1 (EEXIST when the
  // name is taken).
  virtual int makedir(const char* path);
  // Removes the directory path, which must be empty.  Returns 0, or -1.
  virtual int removedir(const char* path);
  // What path names, a link at path itself not followed.  Never fails: a
  // name that cannot be looked at is Missing.
  virtual FileKind kind(const char* path);
  // The names in the directory path (without "." and ".."), sorted, into
  // *names.  Returns 0, or -1 (*names then unchanged).
  virtual int listdir(const char* path, std::vector<std::string>* names);
  // What the symbolic link path says, into *target.  Returns 0, or -1
  // (EINVAL when path is not a link).
  virtual int readlink(const char* path, std::string* target);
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
  int openplain(const char* path) override;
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
  int link(const char* from, const char* to) override;
  int makedir(const char* path) override;
  int removedir(const char* path) override;
  FileKind kind(const char* path) override;
  int listdir(const char* path, std::vector<std::string>* names) override;
  int readlink(const char* path, std::string* target) override;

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
  int openplain(const char* path) override { return base_.openplain(path); }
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
  int link(const char* from, const char* to) override { return base_.link(from, to); }
  int makedir(const char* path) override { return base_.makedir(path); }
  int removedir(const char* path) override { return base_.removedir(path); }
  FileKind kind(const char* path) override { return base_.kind(path); }
  int listdir(const char* path, std::vector<std::string>* names) override {
    return base_.listdir(path, names);
  }
  int readlink(const char* path, std::string* target) override {
    return base_.readlink(path, target);
  }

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

// Writes all n bytes of data at offset of the open file fd.  Returns true;
// false on a failure (errnum set; a short write counts as a full disk,
// errnum ENOSPC).
bool filewriteat(int fd, uint64_t offset, const void* data, size_t n);

// The steps of a crash-safe replace of one file, for a caller that must act
// between them (the settings save moves its lock to the new file before
// the rename); filewriteall below is all of them in a row.
//   FileReplace r;
//   if (!r.write(path, data, n)) return 0;   // the old file untouched
//   ...                                      // r.fd is the new file, synced
//   if (!r.rename()) return 0;               // the point of no return
//   r.syncdir();                             // so the rename lasts
// A FileReplace that goes away before rename succeeded removes its new
// file; after rename it closes the new file unless the caller took r.fd
// (set it to -1 then).
class FileReplace {
 public:
  FileReplace() = default;
  ~FileReplace() { abandon(); }
  FileReplace(const FileReplace&) = delete;
  FileReplace& operator=(const FileReplace&) = delete;

  // Finds the file to replace (filereplacetarget), removes a stale new
  // file beside it, makes the new one with the old one's permissions
  // (owner-only when there is no old one), writes the n bytes of data and
  // syncs them.  Returns true; false on a failure (errnum set), with the
  // new file removed again.
  bool write(const char* path, const void* data, size_t n);
  // Renames the new file over the old one.  Returns true; false on a
  // failure (errnum set), with the new file removed again.
  bool rename();
  // Syncs the directory of the replaced file.  Returns true, or false
  // (errnum set).
  bool syncdir();

  std::string target;  // the file replaced
  std::string fresh;   // the new file beside it (target + ".new")
  int fd = -1;         // the open new file

 private:
  void abandon();
  bool renamed_ = false;
};

// Replaces the file at path by the n bytes of data, so that a crash or a
// failure at any point leaves either the old file whole or the new one.
// When path is a symbolic link, the file it leads to is replaced and the
// link stays.  The bytes go to a new file beside the one replaced (its
// name + ".new"; a stale one is removed first), made with the old file's
// permissions (owner-only for a file that did not exist), synced, renamed
// over it, and the directory synced.  Returns 1 on success; 0 on a failure
// (errnum set), the old file then as it was and the ".new" file removed.
// When the directory sync alone fails, the new file stands under the name
// but 0 is returned: a crash may still bring the old one back.
int filewriteall(const char* path, const void* data, size_t n);

// Where a replace of path writes: path itself, or the file a symbolic link
// at path leads to (followed to the end, a relative link read from the
// link's directory).  "" when a link cannot be read or leads round in a
// loop (errnum set).
std::string filereplacetarget(const char* path);

// Copies the file from to the new file to (which must not exist), with
// from's permissions, synced, its directory entry synced.  Returns 1 on
// success; 0 on a failure (errnum set), and no file to is left behind.
int filecopy(const char* from, const char* to);

// Adds the n bytes of data at the end of the file at path, making the file
// (with permission perm) when it does not exist; a path that is a symbolic
// link is refused (errnum ELOOP) and nothing is written anywhere, and syncs it (and, for a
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
