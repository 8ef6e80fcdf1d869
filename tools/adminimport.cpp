// veldrix-admin import --csv: companies from a CSV file with a header row.
//
// The whole file is read and checked before anything is written: a file
// that is not UTF-8 text or whose quoting is broken is refused as a whole.
// A row whose company name equals one on file (letter case ignored) changes
// that company; other rows add companies.  A row that cannot be stored (no
// name, no product, a value too long or not a date) is reported with its
// line number and skipped.  The files are synced at the end.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "admin.h"
#include "columns.h"
#include "console/slots.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "csv.h"
#include "interchange.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

namespace {

constexpr size_t kLargestImport = size_t{1} << 30;

std::string trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return text.substr(a, b - a);
}

// The line of the first byte that is not valid UTF-8.
int badline(const std::string& text) {
  int line = 1;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      if (!utf8valid(std::string_view(text).substr(start, i - start))) return line;
      ++line;
      start = i + 1;
    }
  }
  return line;
}

}  // namespace

int runimport(const Args& args) {
  if (!args.has("--csv")) return usageerror(args, "needs --csv (the only format it reads)");
  const std::string file = args.word(0);
  const std::string dir = args.word(1, ".");

  std::string text;
  if (!filereadall(file.c_str(), &text, kLargestImport)) {
    std::fprintf(stderr, "veldrix-admin: %s: cannot be read: %s; nothing imported\n", file.c_str(),
                 std::strerror(errnum));
    return kFailed;
  }
  if (!utf8valid(text)) {
    std::fprintf(stderr, "veldrix-admin: %s: line %d is not UTF-8 text; nothing imported\n",
                 file.c_str(), badline(text));
    return kFailed;
  }
  std::vector<CsvRow> rows;
  std::string why;
  if (!csvparse(text, &rows, &why)) {
    std::fprintf(stderr, "veldrix-admin: %s: %s; nothing imported\n", file.c_str(), why.c_str());
    return kFailed;
  }
  if (rows.empty()) {
    std::fprintf(stderr, "veldrix-admin: %s: no header row; nothing imported\n", file.c_str());
    return kFailed;
  }

  // The header row names the columns; unknown ones are reported and left out.
  std::vector<const Column*> map;
  bool hasname = false;
  for (const std::string& h : rows[0].fields) {
    const Column* found = nullptr;
    for (const Column& c : columns())
      if (c.name == strlowered(trimmed(h))) found = &c;
    if (found == nullptr && !trimmed(h).empty())
      std::printf("%s: line %d: column '%s' is not known; left out\n", file.c_str(), rows[0].line, h.c_str());
    if (found != nullptr && found->name == "name") hasname = true;
    map.push_back(found);
  }
  if (!hasname) {
    std::fprintf(stderr, "veldrix-admin: %s: the header row has no name column; nothing imported\n",
                 file.c_str());
    return kFailed;
  }

  DbHandle h = openinstallation(dir, &why, true);
  if (h == 0) return failure(args, why);
  // The companies on file by their whole name, letter case ignored.
  std::map<std::string, RecNum> byname;
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    byname[strlowered(slottext(rec.name))] = btCurrent(h, nullptr);
  });
  if (!walked) {
    btClose(h);
    std::fprintf(stderr, "veldrix-admin: the database could not be read; nothing imported\n");
    return kFailed;
  }

  int added = 0, changed = 0, skipped = 0, failed = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    // The name first: it says whether the row changes a company on file.
    std::string name;
    for (size_t i = 0; i < map.size() && i < row.fields.size(); ++i)
      if (map[i] != nullptr && map[i]->name == "name") name = row.fields[i];
    int unmapped = 0;
    std::string name437;
    utf8tocp437(trimmed(name), &name437, &unmapped);
    unmapped = 0;
    if (name437.empty()) {
      std::printf("%s: line %d: no company name; skipped\n", file.c_str(), row.line);
      ++skipped;
      continue;
    }
    CompanyRecord rec;
    companyclear(rec);
    auto onfile = byname.find(strlowered(name437));
    const bool update = onfile != byname.end();
    if (update && (!btGoto(h, onfile->second) || !btCurrent(h, &rec))) {
      std::printf("%s: line %d: %s could not be read; skipped\n", file.c_str(), row.line, name437.c_str());
      ++failed;
      continue;
    }
    bool ok = true;
    for (size_t i = 0; i < map.size() && i < row.fields.size() && ok; ++i) {
      if (map[i] == nullptr) continue;
      std::string value;
      utf8tocp437(map[i]->kind == ColumnKind::Text ? row.fields[i] : trimmed(row.fields[i]), &value,
                  &unmapped);
      // A company on file keeps its name as it was written there; the row
      // only found it.
      if (map[i]->name == "name") {
        if (update) continue;
        value = name437;
      }
      if (map[i]->name == "state")
        for (char& c : value)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!columnset(*map[i], rec, value, &why)) {
        std::printf("%s: line %d: %s; skipped\n", file.c_str(), row.line, why.c_str());
        ok = false;
      }
    }
    if (ok && rec.product[0] == '\0') {
      std::printf("%s: line %d: no product (every company has one); skipped\n", file.c_str(), row.line);
      ok = false;
    }
    if (!ok) {
      ++skipped;
      continue;
    }
    if (unmapped > 0)
      std::printf("%s: line %d: %d character%s without a code page 437 form became '?'\n", file.c_str(),
                  row.line, unmapped, unmapped == 1 ? "" : "s");
    const bool stored = update ? btUpdate(h, &rec) : btAdd(h, &rec);
    if (!stored) {
      std::printf("%s: line %d: %s was refused by the database: %s; skipped\n", file.c_str(), row.line,
                  name437.c_str(), errtext());
      ++failed;
      continue;
    }
    if (update) {
      ++changed;
    } else {
      ++added;
      byname[strlowered(name437)] = btCurrent(h, nullptr);
    }
  }
  const bool synced = btSync(h) != 0;
  const bool closed = btClose(h) != 0;
  if (!synced || !closed) {
    std::fprintf(stderr, "veldrix-admin: the database could not be synced: %s\n", errtext());
    return kFailed;
  }
  std::printf("%d added, %d changed, %d skipped%s\n", added, changed, skipped + failed,
              failed ? " (some refused by the database)" : "");
  return skipped + failed == 0 ? kDone : kFailed;
}

}  // namespace vx::admin
