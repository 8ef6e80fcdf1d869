// veldrix-admin import: the command line of the import (importrun.h does
// the work).  --csv FILE reads a CSV file with a header row (csvsource.h).
#include <cstdio>
#include <string>

#include "admin.h"
#include "csvsource.h"
#include "importrun.h"
#include "interchange.h"

namespace vx::admin {

const char* const kImportUsage = "veldrix-admin import --csv FILE [--product TEXT] [--dry-run] [DIR]";

int runimport(const std::vector<std::string>& args) {
  std::string file, dir = ".";
  bool csv = false, dirgiven = false;
  ImportOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--csv") {
      csv = true;
    } else if (a == "--dry-run") {
      options.dryrun = true;
    } else if (a == "--product" && i + 1 < args.size()) {
      options.product = args[++i];
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else if (!a.empty() && a[0] != '-' && !dirgiven) {
      dir = a;
      dirgiven = true;
    } else {
      std::fprintf(stderr, "veldrix-admin: import: unexpected '%s'\n%s\n", a.c_str(), kImportUsage);
      return kUsage;
    }
  }
  if (!csv || file.empty()) {
    std::fprintf(stderr, "veldrix-admin: import needs --csv and a file\n%s\n", kImportUsage);
    return kUsage;
  }
  CsvSource source(file);
  return importrows(source, dir, options);
}

}  // namespace vx::admin
