// veldrix-admin export: every company to standard output, as CSV (RFC 4180,
// UTF-8, CR LF) or as vCards; or to a folder of vCards (adminvdir.cpp).  Nothing in the installation is changed.
// A CSV cell that a spreadsheet would run as a formula goes out behind one
// apostrophe (csvguard), which import takes away again; --raw leaves every
// cell as it is.
#include <cstdio>
#include <cstring>
#include <string>

#include "admin.h"
#include "calendars.h"
#include "columns.h"
#include "console/utf8.h"
#include "csv.h"
#include "interchange.h"

namespace vx::admin {

namespace {

bool writeall(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

}  // namespace

int runexport(const Args& args) {
  if (args.has("--ics")) return runexportics(args);
  if (args.has("--vdir")) {
    for (const char* other : {"--csv", "--vcard", "--vcard3", "--bom", "--raw", "--all"})
      if (args.has(other)) return usageerror(args, std::string(other) + " does not go with --vdir");
    return runexportvdir(args);
  }
  if (args.has("--all")) return usageerror(args, "--all goes with --ics only");
  int format = 0;  // 1 CSV, 4 vCard 4.0, 3 vCard 3.0
  for (const auto& [name, value] : args.options) {
    if (name != "--csv" && name != "--vcard" && name != "--vcard3") continue;
    if (format != 0) return usageerror(args, "one format only");
    format = name == "--csv" ? 1 : name == "--vcard" ? 4 : 3;
  }
  const bool bom = args.has("--bom"), raw = args.has("--raw");
  if (format == 0) return usageerror(args, "needs --csv, --vcard, --vcard3, --vdir or --ics");
  if (bom && format != 1) return usageerror(args, "--bom goes with --csv only");
  if (raw && format != 1) return usageerror(args, "--raw goes with --csv only");
  const std::string dir = args.word(0, ".");
  std::string why;
  DbHandle h = openinstallation(dir, &why, false);
  if (h == 0) return failure(args, why);
  bool ok = true;
  if (format == 1) {
    if (bom) ok = writeall("\xEF\xBB\xBF");
    std::vector<std::string> names;
    for (const Column& c : columns()) names.push_back(c.name);
    ok = ok && writeall(csvrecord(names));
  }
  std::string line;  // one record's line, its room kept from record to record
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    if (!ok) return;
    if (format == 1) {
      line.clear();
      for (const Column& c : columns()) {
        if (!line.empty() || &c != &columns().front()) line += ',';
        const std::string text = cp437toutf8(columnget(c, rec));
        line += csvfield(raw ? text : csvguard(text));
      }
      line += "\r\n";
      ok = writeall(line);
    } else {
      ok = writeall(vcardof(rec, format));
    }
  });
  btClose(h);
  if (std::fflush(stdout) != 0) ok = false;
  if (!walked) {
    std::fprintf(stderr, "veldrix-admin: export: the database could not be read to the end\n");
    return kFailed;
  }
  if (!ok) {
    std::fprintf(stderr, "veldrix-admin: export: standard output could not be written: %s\n",
                 std::strerror(errno));
    return kFailed;
  }
  return kDone;
}

}  // namespace vx::admin
