// veldrix-admin find: every company with a text in any header field or
// history memo, letter case ignored (accented letters too); one line each,
// naming the first field it was found in.
#include <cstdio>
#include <string>

#include "admin.h"
#include "columns.h"
#include "console/casefold.h"
#include "console/slots.h"
#include "console/utf8.h"
#include "interchange.h"

namespace vx::admin {

int runfind(const Args& args) {
  std::string needle;
  int unmapped = 0;
  if (!utf8tocp437(args.word(0), &needle, &unmapped)) return usageerror(args, "the text is not UTF-8");
  needle = strfolded(needle);
  std::string why;
  DbHandle h = openinstallation(args.word(1, "."), &why, false);
  if (h == 0) return failure(args, why);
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
