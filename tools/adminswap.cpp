// The swap of rebuilt database files and the tool's working folders
// (adminswap.h).
#include "adminswap.h"

#include <cerrno>
#include <cstring>

#include "admin.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

namespace {

std::string reason(const std::string& what) { return what + ": " + std::strerror(errnum); }

bool listed(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return true;
  return false;
}

// Opens, syncs and closes path.  "" or what failed.
std::string syncfile(const std::string& path) {
  const int fd = filesys().open(path.c_str(), false);
  if (fd < 0) return reason("cannot open " + path);
  if (filesys().sync(fd) != 0) {
    const std::string why = reason("cannot sync " + path);
    filesys().close(fd);
    return why;
  }
  if (filesys().close(fd) != 0) return reason("cannot close " + path);
  return "";
}

// Puts the old file f back from backup (a failed swap): a new name for
// the kept file made in work, renamed over f.  Best effort: the caller is
// reporting a failure already.
// Returns true when f is as it was.
bool restore(const std::string& f, const std::string& backup, const std::string& work) {
  const std::string kept = backup + "/" + f;
  // A new file where there was none: it only goes.
  if (!present(kept)) return filesys().remove(f.c_str()) == 0;
  const std::string back = work + "/restore";
  if (present(back)) filesys().remove(back.c_str());
  if (filesys().link(kept.c_str(), back.c_str()) != 0 && !filecopy(kept.c_str(), back.c_str())) return false;
  if (filesys().rename(back.c_str(), f.c_str()) == 0) return true;
  filesys().remove(back.c_str());
  return false;
}

}  // namespace

const std::vector<std::string>& databasefiles() {
  static const std::vector<std::string> names = {"veldrix.dt",  "veldrix.nx0", "veldrix.nx1",
                                                 "veldrix.nx2", "veldrix.nx3", "veldrix.nx4",
                                                 "veldrix.jn"};
  return names;
}

bool present(const std::string& path) { return filesys().kind(path.c_str()) != FileKind::Missing; }

std::string swapin(const std::string& work, const std::vector<std::string>& fresh,
                   const std::string& backup, bool* intact) {
  *intact = true;
  auto incoming = [&](const std::string& f) { return work + "/" + f; };
  // A new file that has left work was put in place by an earlier run.
  auto moved = [&](const std::string& f) { return listed(fresh, f) && !present(incoming(f)); };

  for (const std::string& f : fresh) {
    if (!present(incoming(f))) continue;
    const std::string why = syncfile(incoming(f));
    if (!why.empty()) return why;
  }

  const FileKind b = filesys().kind(backup.c_str());
  if (b != FileKind::Missing && b != FileKind::Directory) return backup + " is not a folder";
  if (b == FileKind::Missing && filesys().makedir(backup.c_str()) != 0) return reason("cannot make " + backup);
  for (const std::string& f : databasefiles()) {
    const std::string to = backup + "/" + f;
    if (!present(f) || present(to) || moved(f)) continue;
    if (filesys().kind(f.c_str()) != FileKind::Regular) return f + " is not a regular file";
    if (filesys().link(f.c_str(), to.c_str()) != 0) {
      // A file system without hard links: a synced copy serves.
      if ((errnum != EPERM && errnum != EXDEV && errnum != ENOSYS && errnum != EOPNOTSUPP) ||
          !filecopy(f.c_str(), to.c_str()))
        return reason("cannot keep " + f + " in " + backup);
    }
  }
  if (filesys().syncdir((backup + "/" + fresh.front()).c_str()) != 0)
    return reason("cannot sync " + backup);

  for (const std::string& f : fresh) {
    if (!present(incoming(f))) continue;
    const std::string why = lockincoming(incoming(f));
    if (!why.empty()) return why;
  }

  // From here a failure puts back what this call changed, from backup.
  std::vector<std::string> changed;
  auto undo = [&](const std::string& why) {
    for (size_t i = changed.size(); i-- > 0;) *intact = restore(changed[i], backup, work) && *intact;
    if (!changed.empty() && filesys().syncdir(fresh.front().c_str()) != 0) *intact = false;
    return why;
  };
  // The old files that get no new one (the journal of the old files above
  // all, which must never meet the new ones) leave first.
  for (const std::string& f : databasefiles()) {
    if (listed(fresh, f) || !present(f)) continue;
    if (!present(backup + "/" + f)) return undo(f + " is not kept in " + backup);
    if (filesys().remove(f.c_str()) != 0) return undo(reason("cannot remove the old " + f));
    changed.push_back(f);
  }
  // The indexes first, the record file last.
  for (size_t i = fresh.size(); i-- > 0;) {
    const std::string& f = fresh[i];
    if (!present(incoming(f))) continue;
    if (filesys().rename(incoming(f).c_str(), f.c_str()) != 0)
      return undo(reason("cannot move the new " + f + " into place"));
    changed.push_back(f);
  }
  if (filesys().syncdir(fresh.front().c_str()) != 0) return undo(reason("cannot sync the folder"));
  *intact = false;  // done: the folder holds the new files
  return "";
}

std::string clearfolder(const std::string& work, const std::vector<std::string>& allowed) {
  const FileKind k = filesys().kind(work.c_str());
  if (k == FileKind::Missing) return "";
  if (k != FileKind::Directory) return work + " is not a folder this tool made; move it away first";
  std::vector<std::string> names;
  if (filesys().listdir(work.c_str(), &names) != 0) return reason("cannot read " + work);
  for (const std::string& n : names) {
    const std::string p = work + "/" + n;
    if (!listed(allowed, n) || filesys().kind(p.c_str()) != FileKind::Regular)
      return work + " holds " + p + ", which this tool did not make; move it away first";
  }
  for (const std::string& n : names)
    if (filesys().remove((work + "/" + n).c_str()) != 0) return reason("cannot remove " + work + "/" + n);
  if (filesys().removedir(work.c_str()) != 0) return reason("cannot remove " + work);
  filesys().syncdir(work.c_str());
  return "";
}

}  // namespace vx::admin
