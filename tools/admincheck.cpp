// veldrix-admin check [DIR]: looks at an installation the way the program
// will when it starts, and deeper: the settings block's size and version,
// the presence of the four database files, the database open (which refuses
// a file left unsynced), the index definitions against the company record's,
// and the storage integrity check over every node and record.
// Each finding is one line on standard output; the exit status is 0 only
// when nothing is wrong.  Every file is opened for reading only, under a
// shared lock that a running program's lock keeps out.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "admin.h"
#include "adminprogress.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "settings/settingsrange.h"

namespace vx::admin {
namespace {

constexpr const char* kBase = "veldrix";

// Checks veldrix.hdr; returns the number of problems (0 or 1).
int checksettings() {
  SettingsHeader s;
  long n = 0;
  if (!settingsload("veldrix.hdr", &s, &n)) {
    if (n < 0)
      std::printf("veldrix.hdr: cannot open: %s\n", std::strerror(errnum));
    else
      std::printf("veldrix.hdr: %ld bytes, the settings block needs %d\n", n, kSettingsSize);
    return 1;
  }
  if (s.version != kSettingsVersion) {
    std::printf("veldrix.hdr: version %u, this system reads version %u\n", s.version,
                kSettingsVersion);
    return 1;
  }
  // Every value outside the range its parameter page accepts.
  const std::vector<std::string> strays = settingsstrays(s);
  for (const std::string& line : strays) std::printf("veldrix.hdr: %s\n", line.c_str());
  if (!strays.empty()) return static_cast<int>(strays.size());
  std::printf("veldrix.hdr: settings block of version %u\n", kSettingsVersion);
  return 0;
}

// Bytes after the last whole block of a database file (a write cut short).
// Returns the number of problems (0 or 1).
int checktail(const std::string& name) {
  const std::string tail = tailproblem(name);
  if (tail.empty()) return 0;
  std::printf("%s\n", tail.c_str());
  return 1;
}

}  // namespace

std::string tailproblem(const std::string& name) {
  int fd = filesys().openread(name.c_str());
  if (fd < 0) return {};
  uint16_t blocksize = 0;
  const int64_t size = filesys().size(fd);
  const long n = filesys().readat(fd, 75, &blocksize, sizeof blocksize);
  filesys().close(fd);
  if (n != sizeof blocksize || blocksize == 0 || size < 157) return {};
  const int64_t extra = (size - 157) % blocksize;
  if (extra == 0) return {};
  return name + ": " + std::to_string(extra) + " bytes after the last whole block";
}

std::vector<std::string> keydefproblems(int n, const KeyDef* defs) {
  std::vector<std::string> lines;
  char buf[160];
  if (n != kCompanyIndexes) {
    std::snprintf(buf, sizeof buf, "veldrix: %d indexes, the company database has %d", n, kCompanyIndexes);
    lines.push_back(buf);
  }
  for (int i = 0; i < n && i < kCompanyIndexes; ++i) {
    const bool older = i == IX_NAME && defs[i].offset == companyindexold[i].offset &&
                       defs[i].length == companyindexold[i].length;
    if (older || (defs[i].offset == companyindex[i].offset && defs[i].length == companyindex[i].length))
      continue;
    std::snprintf(buf, sizeof buf, "veldrix.nx%d: key of %d bytes at offset %d, the company record's is %d at %d",
                  i, defs[i].length, defs[i].offset, companyindex[i].length, companyindex[i].offset);
    lines.push_back(buf);
  }
  return lines;
}

namespace {

// Checks the company database; returns the number of problems found.
int checkdatabase() {
  int problems = 0;
  for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"}) {
    const std::string f = kBase + std::string(ext);
    if (!filesys().isregular(f.c_str())) {
      std::printf("%s: missing\n", f.c_str());
      ++problems;
    }
  }
  if (problems) return problems;
  for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"}) problems += checktail(kBase + std::string(ext));

  // Read-only: the check never changes a byte of what it looks at.
  DbHandle h = btOpenRead(kBase);
  if (h <= 0) {
    std::printf("veldrix: the database cannot be opened: %s\n", btOpenError().c_str());
    return problems + 1;
  }
  KeyDef defs[kMaxIndexes];
  const int n = btKeyDefs(h, defs);
  // The older name index is sound, only narrower: it is named, not counted.
  if (nameindexkind(h) == NAMEIX_OLDER)
    std::printf("veldrix.nx0: the older name index (20 bytes, no duplicates): two names alike in "
                "their first 20 characters cannot both be kept; veldrix-admin reindex makes the "
                "current one\n");
  for (const std::string& line : keydefproblems(n, defs)) {
    std::printf("%s\n", line.c_str());
    ++problems;
  }
  if (btRecLen(h) != static_cast<int>(sizeof(CompanyRecord))) {
    std::printf("veldrix.dt: records of %d bytes, a company record has %zu\n", btRecLen(h),
                sizeof(CompanyRecord));
    ++problems;
  }
  Progress progress("check", "steps", 0);
  const std::string found = btCheck(h, [&](uint64_t done, uint64_t total) {
    progress.settotal(total);
    progress.update(done);
  });
  progress.finish();
  if (!found.empty()) {
    std::printf("veldrix: %s\n", found.c_str());
    ++problems;
  }
  const int32_t count = btCount(h);
  btClose(h);
  if (problems == 0) std::printf("veldrix: %d companies, %d indexes, sound\n", count, n);
  return problems;
}

}  // namespace

int runcheck(const Args& args) {
  const std::string dir = args.word(0, ".");
  // Shared locks: other checks may run, a running program or a command
  // that writes may not.
  const std::string busy = enterinstallation(dir, false);
  if (!busy.empty()) return failure(args, busy);
  int problems = checksettings();
  problems += checkdatabase();
  if (problems) {
    std::printf("%d problem%s found in %s\n", problems, problems == 1 ? "" : "s", dir.c_str());
    return kFailed;
  }
  std::printf("%s: all files sound\n", dir.c_str());
  return kDone;
}

}  // namespace vx::admin
