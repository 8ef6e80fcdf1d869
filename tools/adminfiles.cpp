// File helpers of the database tool: where the executable lives, copying a
// shipped file into a new installation, and the usage texts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "admin.h"
#include "interchange.h"

namespace vx::admin {

const char* const kInitUsage = "usage: veldrix-admin init [--demo] [DIR]";
const char* const kCheckUsage = "usage: veldrix-admin check [DIR]";

std::string usagetext() {
  return std::string(kInitUsage) +
         "\n"
         "    create an empty company database and settings file in DIR (default: the\n"
         "    current directory); --demo also adds demonstration companies and sample\n"
         "    form letter and label templates.  Existing files are never touched.\n" +
         kCheckUsage +
         "\n"
         "    check the settings file and the company database in DIR; exit status 0\n"
         "    only when they are sound.\n" +
         kRecoverUsage +
         "\n"
         "    rebuild the company database in DIR from its record file after a crash\n"
         "    (files left in update or found inconsistent by check); records that\n"
         "    cannot be kept go to recovered-rejects.csv, the old files to a dated\n"
         "    backup folder in DIR.  Sound files are left as they are.\n" +
         std::string(kExportUsage) +
         "\n"
         "    write every company to standard output as CSV (UTF-8, CR LF; --bom for\n"
         "    spreadsheet programs) or as vCard 4.0 / 3.0 cards.\n" +
         kImportUsage +
         "\n"
         "    add the companies of a CSV file with a header row, or change those whose\n"
         "    name is on file already; rows that cannot be stored are listed.\n" +
         kFindUsage +
         "\n"
         "    list every company with TEXT in a header field or history memo.\n";
}

std::string exedir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().string();
}

std::string copynewfile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return "cannot read " + from;
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return to + ": " + std::strerror(errno);
  char buf[8192];
  std::string err;
  while (err.empty() && in) {
    in.read(buf, sizeof buf);
    std::streamsize n = in.gcount();
    for (std::streamsize put = 0; put < n && err.empty();) {
      ssize_t w = ::write(fd, buf + put, static_cast<size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) err = to + ": " + std::strerror(w < 0 ? errno : ENOSPC);
      else put += w;
    }
  }
  if (err.empty() && in.bad()) err = "cannot read " + from;
  if (err.empty() && ::fsync(fd) != 0) err = to + ": " + std::strerror(errno);
  if (::close(fd) != 0 && err.empty()) err = to + ": " + std::strerror(errno);
  return err;
}

}  // namespace vx::admin
