// veldrix-admin export: every company to standard output, as CSV (RFC 4180,
// UTF-8, CR LF) or as vCards.  Nothing in the installation is changed.
// A CSV cell that a spreadsheet would run as a formula goes out behind one
// apostrophe (csvguard), which import takes away again; --raw leaves every
// cell as it is.
#include <cstdio>
#include <cstring>
#include <string>

#include "admin.h"
#include "columns.h"
#include "console/utf8.h"
#include "csv.h"
#include "interchange.h"

namespace vx::admin {

const char* const kExportUsage = "veldrix-admin export --csv [--bom] [--raw] | --vcard | --vcard3 [DIR]";

namespace {

bool writeall(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

std::string csvrecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += csvfield(fields[i]);
  }
  return line + "\r\n";
}

}  // namespace

int runexport(const std::vector<std::string>& args) {
  int format = 0;  // 1 CSV, 4 vCard 4.0, 3 vCard 3.0
  bool bom = false, raw = false;
  std::string dir = ".";
  bool dirgiven = false;
  for (const std::string& a : args) {
    if (a == "--csv" || a == "--vcard" || a == "--vcard3") {
      if (format != 0) {
        std::fprintf(stderr, "veldrix-admin: export takes one format\n%s\n", kExportUsage);
        return kUsage;
      }
      format = a == "--csv" ? 1 : a == "--vcard" ? 4 : 3;
    } else if (a == "--bom") {
      bom = true;
    } else if (a == "--raw") {
      raw = true;
    } else if (!a.empty() && a[0] != '-' && !dirgiven) {
      dir = a;
      dirgiven = true;
    } else {
      std::fprintf(stderr, "veldrix-admin: export: unexpected '%s'\n%s\n", a.c_str(), kExportUsage);
      return kUsage;
    }
  }
  if (format == 0 || ((bom || raw) && format != 1)) {
    std::fprintf(stderr, "veldrix-admin: export needs --csv, --vcard or --vcard3 (--bom and --raw with --csv only)\n%s\n",
                 kExportUsage);
    return kUsage;
  }
  std::string why;
  DbHandle h = openinstallation(dir, &why, false);
  if (h == 0) {
    std::fprintf(stderr, "veldrix-admin: %s\n", why.c_str());
    return kFailed;
  }
  bool ok = true;
  if (format == 1) {
    if (bom) ok = writeall("\xEF\xBB\xBF");
    std::vector<std::string> names;
    for (const Column& c : columns()) names.push_back(c.name);
    ok = ok && writeall(csvrecord(names));
  }
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    if (!ok) return;
    if (format == 1) {
      std::vector<std::string> fields;
      for (const Column& c : columns()) {
        const std::string text = cp437toutf8(columnget(c, rec));
        fields.push_back(raw ? text : csvguard(text));
      }
      ok = writeall(csvrecord(fields));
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
