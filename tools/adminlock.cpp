// veldrix-admin's locks on the installation in the current folder.
//
// Two kinds, both flock locks that go with the process:
//   - the folder itself, which only this tool locks: so two commands of the
//     tool that conflict can tell each other from the program;
//   - every settings and database file (dbLock), which the program locks
//     exclusively for its whole run.
// Commands that write take both exclusively; those that only read take
// both shared, so readers run side by side and a writer runs alone.
#include <cerrno>
#include <string>
#include <vector>

#include "admin.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/dblock.h"

namespace vx::admin {

namespace {

int folderfd = -1;
std::vector<int> incomingfds;

}  // namespace

const char* const kProgramRunning = "veldrix is already running in this folder";
const char* const kAdminWorking = "another veldrix-admin is working in this folder";

std::string lockinstallation(bool writes, bool files) {
  // What an earlier command of this process held is let go first (the
  // tests run several in one process; flock locks of two openings conflict
  // even within one process).
  for (int fd : incomingfds) filesys().close(fd);
  incomingfds.clear();
  if (folderfd >= 0) filesys().close(folderfd);
  folderfd = filesys().openread(".");
  // A folder that cannot be opened or locked is passed over, as dbLock
  // passes over such files: the commands' own opens say what is wrong.
  if (folderfd >= 0 && filesys().lock(folderfd, writes) < 0) {
    const bool busy = errnum == EWOULDBLOCK;
    filesys().close(folderfd);
    folderfd = -1;
    if (busy) return kAdminWorking;
  }
  if (files && !dbLock("veldrix", writes)) {
    if (folderfd >= 0) filesys().close(folderfd);
    folderfd = -1;
    return kProgramRunning;
  }
  return "";
}

std::string lockincoming(const std::string& path) {
  const int fd = filesys().openread(path.c_str());
  if (fd < 0) return path + ": cannot be opened to lock it";
  if (filesys().lock(fd, true) < 0) {
    const bool busy = errnum == EWOULDBLOCK;
    filesys().close(fd);
    return busy ? path + ": locked by another process" : "";
  }
  incomingfds.push_back(fd);  // held to the end of the process
  return "";
}

}  // namespace vx::admin
