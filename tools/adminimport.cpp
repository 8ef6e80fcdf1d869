// veldrix-admin import: the command line of the import (importrun.h does
// the work).  --csv FILE reads a CSV file with a header row (csvsource.h).
#include <string>

#include "admin.h"
#include "csvsource.h"
#include "importrun.h"
#include "interchange.h"

namespace vx::admin {

int runimport(const Args& args) {
  if (!args.has("--csv")) return usageerror(args, "needs --csv (the only format it reads)");
  ImportOptions options;
  options.product = args.value("--product");
  options.dryrun = args.has("--dry-run");
  if (args.has("--product") && options.product.empty()) return usageerror(args, "--product needs a text");
  CsvSource source(args.word(0));
  return importrows(source, args.word(1, "."), options);
}

}  // namespace vx::admin
