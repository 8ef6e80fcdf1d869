// File helpers of the database tool: where the executable lives, copying a
// shipped file into a new installation, and the usage texts.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "admin.h"
#include "interchange.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

// Small helpers the sub-commands share: wording and reporting of wrong usage, finding the
// directory of the executable, and copying one shipped file. They keep no state between calls and
// hand failures back as a status or a string, so the caller decides whether to stop or undo.
const char* const kInitUsage = "usage: veldrix-admin init [--demo] [DIR]";
const char* const kCheckUsage = "usage: veldrix-admin check [DIR]";

std::string usagetext() {
  // Two C strings cannot be added, so the first is made a std::string and every + after it appends
  // to that.
  return std::string(kInitUsage) +
         "\n"
         "    create an empty company database and settings file in DIR (default: the\n"
         "    current directory); --demo also adds demonstration companies and sample\n"
         "    form letter and label templates.  Existing files are never touched.\n" +
         kCheckUsage +
         "\n"
         "    check the settings file and the company database in DIR; exit status 0\n"
         "    only when they are sound.\n" +
         kReindexUsage +
         "\n"
         "    rebuild the three index files of the company database in DIR from its\n"
         "    records, with the definitions of a new database; the old files are kept\n"
         "    in DIR/veldrix.old<N>.\n" +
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

// Does not end the process: the status is returned so that a caller can report and leave in one
// statement, as main and runinit do.
int usageerror(const std::string& what, const char* usage) {
  std::fprintf(stderr, "veldrix-admin: %s\n%s\n", what.c_str(), usage);
  return kUsage;
}

// The link names the executable itself, so the result depends on neither the working directory nor
// the way the tool was called: /opt/x/bin/veldrix-admin gives /opt/x/bin. The error_code form
// keeps a failed read from throwing; the empty string it gives instead is passed over by
// findshipped.
std::string exedir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().string();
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
