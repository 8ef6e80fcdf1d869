// File helpers of the database tool: where the executable lives, copying a
// shipped file into a new installation.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "admin.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

std::string exedir() {
  std::string self;
  if (filesys().readlink("/proc/self/exe", &self) != 0) return {};
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : self.substr(0, slash);
}

// Shipped files are a few kilobytes; anything near this size is not one.
constexpr size_t kShippedMax = 16u << 20;

// The source is read whole before the target is made, so an unreadable source creates nothing. No
// cleanup is done here: runinit lists a copy for undo only after success, so filecreate must leave
// no partial file when it fails.
std::string copynewfile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!filereadall(from.c_str(), &bytes, kShippedMax)) return "cannot read " + from;
  if (!filecreate(to.c_str(), bytes.data(), bytes.size(), FilePerm::Shared))
    return to + ": " + std::strerror(errnum);
  return {};
}

}  // namespace vx::admin
