// veldrix-admin import: the command line of the import (importrun.h does
// the work).  --csv FILE reads a CSV file with a header row (csvsource.h);
// --vcard FILE a file of vCards, --vdir FOLDER a folder of them, one
// company a file (vcardread.h).
#include <string>

#include "admin.h"
#include "csvsource.h"
#include "importrun.h"
#include "interchange.h"
#include "vcardread.h"

namespace vx::admin {

int runimport(const Args& args) {
  int formats = 0;
  for (const char* f : {"--csv", "--vcard", "--vdir"}) formats += args.has(f) ? 1 : 0;
  if (formats == 0) return usageerror(args, "needs --csv, --vcard or --vdir");
  if (formats > 1) return usageerror(args, "one format only");
  ImportOptions options;
  options.product = args.value("--product");
  options.dryrun = args.has("--dry-run");
  if (args.has("--product") && options.product.empty()) return usageerror(args, "--product needs a text");
  if (args.has("--csv")) {
    CsvSource source(args.word(0));
    return importrows(source, args.word(1, "."), options);
  }
  VcardSource source(args.word(0), args.has("--vdir"));
  return importrows(source, args.word(1, "."), options);
}

}  // namespace vx::admin
