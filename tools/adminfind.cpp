// veldrix-admin find: every company with a text in any header field or
// history memo, letter case ignored (accented letters too); one line each, naming the first field
// it was found in.
#include <cstdio>
#include <string>

#include "admin.h"
#include "columns.h"
#include "console/casefold.h"
#include "console/slots.h"
#include "console/utf8.h"
#include "interchange.h"

namespace vx::admin {

const char* const kFindUsage = "veldrix-admin find TEXT [DIR]";


int runfind(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2 || args[0].empty()) {
    std::fprintf(stderr, "veldrix-admin: find needs a text%s\n%s\n",
                 args.size() > 2 ? " and at most a directory" : "", kFindUsage);
    return kUsage;
  }
  std::string needle;
  int unmapped = 0;
  if (!utf8tocp437(args[0], &needle, &unmapped)) {
    std::fprintf(stderr, "veldrix-admin: find: the text is not UTF-8\n");
    return kUsage;
  }
  needle = strfolded(needle);
  std::string why;
  DbHandle h = openinstallation(args.size() > 1 ? args[1] : ".", &why, false);
  if (h == 0) {
    std::fprintf(stderr, "veldrix-admin: %s\n", why.c_str());
    return kFailed;
  }
  int found = 0;
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    for (const Column& c : columns()) {
      if (c.kind != ColumnKind::Text) continue;
      const std::string value = columnget(c, rec);
      if (!foldedcontains(value.data(), value.size(), needle)) continue;
      const std::string name = columnget(columns()[0], rec);
      std::printf("%s  [%s] %s\n", cp437toutf8(name).c_str(), c.name.c_str(), cp437toutf8(value).c_str());
      ++found;
      return;
    }
  });
  btClose(h);
  if (!walked) {
    std::fprintf(stderr, "veldrix-admin: find: the database could not be read to the end\n");
    return kFailed;
  }
  std::printf("%d compan%s found\n", found, found == 1 ? "y" : "ies");
  return kDone;
}

}  // namespace vx::admin
