// The crash-safe save of the settings block (settingssave).
//
// The block is never written over in place: a crash in the middle of an
// in-place write would leave half a block, and the program refuses a
// settings file it cannot read.  Instead the whole file is written anew
// beside the old one and renamed over it; the rename is atomic, so the name
// always holds either the old file or the new one, each whole.
//
// Steps, each through the file interface so a test layer can fail it:
//   1. the old file read whole through the open handle (block and tail);
//   2. a stale "<path>.new" removed; a new one made with the old one's
//      permissions; the new block and the old tail written; synced;
//   3. the run's lock taken on the new file too (dblock.h);
//   4. renamed over the old path (the point of no return);
//   5. the old handle and its lock let go, the new handle kept open;
//   6. the directory synced, so the rename lasts.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/errnum.h"
#include "platform/fileio.h"
#include "settings/settingsheader.h"
#include "storage/dblock.h"

namespace vx {

namespace {

// Keeps the errnum of the failure being reported across the clean-up.
class KeepErrnum {
 public:
  KeepErrnum() : saved_(errnum) {}
  ~KeepErrnum() { errnum = saved_; }

 private:
  int saved_;
};

// Writes all of data at offset; a short write is a full disk.
bool writeall(int fd, uint64_t offset, const std::string& data) {
  if (data.empty()) return true;
  long n = filesys().writeat(fd, offset, data.data(), data.size());
  if (n == static_cast<long>(data.size())) return true;
  if (n >= 0) errnum = ERR_DISKFULL;
  return false;
}

// The whole of the open settings file, or false (errnum set).
bool readold(std::string* out) {
  int64_t size = filesys().size(settingsfile);
  if (size < 0) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  long n = filesys().readat(settingsfile, 0, bytes.data(), bytes.size());
  if (n < 0) return false;
  if (n != size) {
    errnum = EIO;  // the file changed under the program
    return false;
  }
  *out = std::move(bytes);
  return true;
}

// Gives up a new file that did not replace the old one.
void dropfresh(int fd, const std::string& fresh) {
  KeepErrnum keep;
  if (fd >= 0) filesys().close(fd);
  filesys().remove(fresh.c_str());
}

}  // namespace

int settingssave() {
  settingsstamp(settings);
  if (settingsfile < 0) return 0;
  const std::string path = settingspath();
  const std::string fresh = path + ".new";

  std::string old;
  if (!readold(&old)) return 0;
  if (old.size() < sizeof settings) {
    errnum = EIO;  // no block to replace: the file was cut short
    return 0;
  }
  std::string bytes(reinterpret_cast<const char*>(&settings), sizeof settings);
  bytes.append(old, sizeof settings, std::string::npos);

  if (filesys().exists(fresh.c_str()) && filesys().remove(fresh.c_str()) != 0) return 0;
  int fd = filesys().openlike(fresh.c_str(), path.c_str());
  if (fd < 0) return 0;
  if (!writeall(fd, 0, bytes) || filesys().sync(fd) != 0) {
    dropfresh(fd, fresh);
    return 0;
  }
  if (!dbLockPrepare(path.c_str(), fresh.c_str())) {
    dropfresh(fd, fresh);
    return 0;
  }
  if (filesys().rename(fresh.c_str(), path.c_str()) != 0) {
    dbLockAbandon();
    dropfresh(fd, fresh);
    return 0;
  }

  // The new file is the settings file now, whatever follows.
  dbLockCommit(path.c_str());
  {
    KeepErrnum keep;
    filesys().close(settingsfile);  // read only since step 1: nothing to lose
  }
  settingsfile = fd;

  if (filesys().syncdir(path.c_str()) != 0) {
    // The rename may not survive a crash, and the save is reported as
    // failed: put the old block back, so the file says the same whichever
    // directory entry a crash would leave.
    KeepErrnum keep;
    if (filesys().writeat(fd, 0, old.data(), sizeof settings) ==
        static_cast<long>(sizeof settings))
      filesys().sync(fd);
    return 0;
  }
  return 1;
}

}  // namespace vx
