// The crash-safe save of the settings block (settingssave).
//
// The block is never written over in place: a crash in the middle of an
// in-place write would leave half a block, and the program refuses a
// settings file it cannot read.  Instead the whole file is written anew
// beside the old one and renamed over it; the rename is atomic, so the name
// always holds either the old file or the new one, each whole.
//
// When veldrix.hdr is a symbolic link, the file it leads to is replaced
// and the link kept, so the settings never split between the two names.
//
// Steps, each through the file interface so a test layer can fail it:
//   1. the old file read whole through the open handle (block and tail);
//   2. the new file written beside the one replaced and synced
//      (FileReplace::write: a stale ".new" removed, the old one's
//      permissions kept);
//   3. the run's lock taken on the new file too (dblock.h);
//   4. renamed over the old file (the point of no return);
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

}  // namespace

int settingssave() {
  settingsstamp(settings);
  if (settingsfile < 0) return 0;
  const std::string path = settingspath();

  std::string old;
  if (!readold(&old)) return 0;
  if (old.size() < sizeof settings) {
    errnum = EIO;  // no block to replace: the file was cut short
    return 0;
  }
  std::string bytes(reinterpret_cast<const char*>(&settings), sizeof settings);
  bytes.append(old, sizeof settings, std::string::npos);

  FileReplace r;
  if (!r.write(path.c_str(), bytes.data(), bytes.size())) {
    if (errnum == ENOSPC) errnum = ERR_DISKFULL;
    return 0;
  }
  if (!dbLockPrepare(path.c_str(), r.fresh.c_str())) return 0;
  if (!r.rename()) {
    dbLockAbandon();
    return 0;
  }

  // The new file is the settings file now, whatever follows.
  dbLockCommit(path.c_str());
  {
    KeepErrnum keep;
    filesys().close(settingsfile);  // read only since step 1: nothing to lose
  }
  settingsfile = r.fd;
  r.fd = -1;

  if (!r.syncdir()) {
    // The rename may not survive a crash, and the save is reported as
    // failed: put the old block back, so the file says the same whichever
    // directory entry a crash would leave.
    KeepErrnum keep;
    if (filewriteat(settingsfile, 0, old.data(), sizeof settings)) filesys().sync(settingsfile);
    return 0;
  }
  return 1;
}

}  // namespace vx
