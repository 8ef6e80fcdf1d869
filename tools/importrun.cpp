// The import pipeline (see importrun.h).
#include "importrun.h"

#include <cstdio>
#include <string>
#include <unordered_set>

#include "admin.h"
#include "adminprogress.h"
#include "company/record.h"
#include "console/slots.h"
#include "console/states.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "dates/dates.h"
#include "importstop.h"
#include "importstore.h"
#include "importtext.h"
#include "interchange.h"

namespace vx::admin {

namespace {

// The state code of a cell: a code of the state table or a state's whole
// name, case ignored, gives its code in capitals; anything else (a region
// of another country, say) gives "", since the record holds only the
// codes the header page accepts.
std::string statecodeof(const std::string& cell) {
  const std::string text = trimmed(cell);
  if (text.size() == 2 && statefind(text.c_str()) >= 0)
    return {static_cast<char>(upper(static_cast<unsigned char>(text[0]))),
            static_cast<char>(upper(static_cast<unsigned char>(text[1])))};
  for (const StateEntry& e : StateTable) {
    const std::string name = e.name;
    if (name.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = upper(static_cast<unsigned char>(name[i])) == upper(static_cast<unsigned char>(text[i]));
    if (same) return {static_cast<char>(upper(static_cast<unsigned char>(e.code[0]))),
                      static_cast<char>(upper(static_cast<unsigned char>(e.code[1])))};
  }
  return "";
}

struct Tally {
  long rows = 0, added = 0, changed = 0, skipped = 0, refused = 0, noproduct = 0;
};

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string counts(const Tally& t) {
  return std::to_string(t.added) + " added, " + std::to_string(t.changed) + " changed, " +
         std::to_string(t.skipped + t.refused) + " skipped";
}

// FNV-1a of the name, case of a-z ignored: the dry run's memory of the
// names it would add.
uint64_t namehash(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : strlowered(name)) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

int percent(const RowSource& src) {
  return src.size() == 0 ? 0 : static_cast<int>(src.consumed() * 100 / src.size());
}

class Importer {
 public:
  Importer(RowSource& src, CompanyStore& store, const ImportOptions& opt) : src_(src), store_(store), opt_(opt) {}

  int run();

 private:
  // Reads the whole input once; false when it cannot be imported (said).
  bool checkall();
  // Stores one row (or, in a dry run, counts it).  False when the database
  // failed, which ends the import (failed_ says why).
  bool row(const ImportRow& r);
  void say(const std::string& line) { std::printf("%s\n", line.c_str()); }
  bool fail(const std::string& why) {
    failed_ = why;
    return false;
  }
  int finish(bool syncfailed, const std::string& reason);

  RowSource& src_;
  CompanyStore& store_;
  const ImportOptions& opt_;
  std::string product_;  // code page 437
  bool open_ = false;
  Stamp now_ = 0;
  Tally t_, finished_;
  int line_ = 0, finishedline_ = 0;
  std::unordered_set<uint64_t> dryadded_;
  std::string failed_;
  Progress progress_{"import", "rows", 0};
};

bool Importer::checkall() {
  std::vector<std::string> notes;
  std::string why = src_.start(&notes);
  if (why.empty()) {
    for (const std::string& n : notes) say(n);
    ImportRow r;
    for (;;) {
      const RowSource::Result got = src_.next(&r, &why);
      if (got == RowSource::kEnd) break;
      if (got == RowSource::kBroken) break;
      if (ImportStop::caught() != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "veldrix-admin: %s: stopped by %s while it was being checked; nothing imported\n",
                     src_.name().c_str(), signalname(ImportStop::caught()));
        return false;
      }
      progress_.updatetext([&] { return "checking " + src_.name() + ": " + std::to_string(percent(src_)) + "%"; });
    }
  }
  if (!why.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "veldrix-admin: %s: %s; nothing imported\n", src_.name().c_str(), why.c_str());
    return false;
  }
  return true;
}

bool Importer::row(const ImportRow& r) {
  const std::string where = src_.name() + ": line " + std::to_string(r.line);
  RowChanges ch;
  const Column* namecol = columnnamed("name");
  std::string name;
  for (const ImportValue& v : r.values)
    if (v.column == namecol) name = trimmed(importtext(trimmed(v.text), "name", namecol->size - 1, &ch));
  if (name.empty()) {
    say(where + ": no company name; skipped");
    ++t_.skipped;
    return true;
  }
  const int64_t onfile = store_.find(name);
  if (onfile < 0) return fail(store_.why());
  const bool addedbefore = opt_.dryrun && onfile == 0 && dryadded_.count(namehash(name)) != 0;
  const bool update = onfile != 0 || addedbefore;
  CompanyRecord rec;
  companyclear(rec);
  if (onfile != 0 && !store_.read(onfile, &rec)) return fail(store_.why());
  const std::string onfileproduct = slottext(rec.product);
  bool gaveadded = false, gavechanged = false;
  std::string why;
  for (const ImportValue& v : r.values) {
    const Column& c = *v.column;
    if (&c == namecol) {
      // A company on file keeps its name as it was written there; the row
      // only found it.
      if (!update) slotput(rec.name, name.c_str());
      continue;
    }
    std::string value;
    if (c.kind == ColumnKind::Text && c.name == "state") {
      value = statecodeof(v.text);
      if (value.empty() && !trimmed(v.text).empty())
        say(where + ": state '" + trimmed(v.text) + "' is not a US state's code or name; left out");
    } else if (c.kind == ColumnKind::Text) {
      value = importtext(v.text, c.name, c.size - 1, &ch);
    } else {
      value = importtext(trimmed(v.text), c.name, v.text.size() + 1, &ch);
    }
    if (!columnset(c, rec, value, &why)) {
      say(where + ": " + why + "; skipped");
      ++t_.skipped;
      return true;
    }
    if (c.name == "added" && !value.empty()) gaveadded = true;
    if (c.name == "changed" && !value.empty()) gavechanged = true;
  }
  // Every company has a product: an empty cell leaves the one on file.
  if (rec.product[0] == '\0' && onfile != 0) slotput(rec.product, onfileproduct.c_str());
  if (rec.product[0] == '\0' && !addedbefore) {
    if (product_.empty()) {
      say(where + ": no product (every company has one); skipped");
      ++t_.noproduct;
      ++t_.skipped;
      return true;
    }
    slotput(rec.product, product_.c_str());
  }
  if (!update && !gaveadded) rec.added = now_;
  if (update && !gavechanged) rec.changed = now_;
  for (const std::string& line : changelines(where, ch)) say(line);
  if (opt_.dryrun) {
    if (!update) dryadded_.insert(namehash(name));
  } else {
    const CompanyStore::Stored got = update ? store_.update(onfile, rec) : store_.add(rec);
    if (got == CompanyStore::kFailed) return fail(store_.why());
    if (got == CompanyStore::kRefused) {
      say(where + ": " + cp437toutf8(name) + " was refused by the database: " + store_.why() + "; skipped");
      ++t_.refused;
      return true;
    }
  }
  ++(update ? t_.changed : t_.added);
  return true;
}

int Importer::finish(bool syncfailed, const std::string& reason) {
  progress_.finish();
  const int stop = ImportStop::caught();
  bool closed = true;
  std::string closewhy;
  if (open_) {
    closed = store_.close() || opt_.dryrun;
    if (!closed) closewhy = store_.why();
    open_ = false;
  }
  // A close that succeeds makes every row stored so far durable.
  if (closed && !opt_.dryrun) finished_ = t_, finishedline_ = line_;
  std::fflush(stdout);
  const char* file = src_.name().c_str();
  if (syncfailed || !closed) {
    std::string text = std::string("veldrix-admin: ") + file + ": stopped at line " + std::to_string(line_) +
                       ": the database failed: " + (syncfailed ? reason : closewhy) + "; " +
                       plural(finished_.rows, "row", "rows") + " finished (" + counts(finished_) + ")";
    if (!closed)
      text += "; the rows after line " + std::to_string(finishedline_) +
              " may or may not be in the database, which its next open completes from the journal";
    std::fprintf(stderr, "%s\n", text.c_str());
    return kFailed;
  }
  if (stop != 0 && line_ > 0) {
    std::fprintf(stderr, "veldrix-admin: %s: stopped by %s after line %d: %s finished (%s); the rest of the file "
                 "was not read\n", file, signalname(stop), line_, plural(finished_.rows, "row", "rows").c_str(),
                 counts(finished_).c_str());
    return kFailed;
  }
  std::string summary = opt_.dryrun ? "dry run: " + std::to_string(t_.added) + " would be added, " +
                                          std::to_string(t_.changed) + " changed, " +
                                          std::to_string(t_.skipped + t_.refused) + " skipped; nothing was written"
                                    : counts(t_);
  if (t_.refused > 0) summary += " (some refused by the database)";
  if (t_.noproduct > 0)
    summary += "; " + plural(t_.noproduct, "row", "rows") + " without a product: --product TEXT gives them one";
  say(summary);
  std::fflush(stdout);
  return t_.skipped + t_.refused == 0 ? kDone : kFailed;
}

int Importer::run() {
  if (!checkall()) return kFailed;
  if (!opt_.product.empty()) {
    RowChanges ch;
    product_ = trimmed(importtext(opt_.product, "--product", sizeof(CompanyRecord::product) - 1, &ch));
    for (const std::string& line : changelines("--product", ch)) say(line);
  }
  std::string why = store_.open(!opt_.dryrun);
  if (!why.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "veldrix-admin: %s\n", why.c_str());
    return kFailed;
  }
  open_ = true;
  now_ = datetimenow();
  std::vector<std::string> notes;
  why = src_.start(&notes);
  ImportRow r;
  while (why.empty() && ImportStop::caught() == 0) {
    const RowSource::Result got = src_.next(&r, &why);
    if (got == RowSource::kEnd) break;
    if (got == RowSource::kBroken) {
      // Read whole a moment ago: the file changed under the import.
      break;
    }
    line_ = r.line;
    if (!row(r)) return finish(true, failed_);
    ++t_.rows;
    if (t_.rows % opt_.batchrows == 0 && !opt_.dryrun) {
      if (!store_.sync()) return finish(true, store_.why());
      finished_ = t_;
      finishedline_ = line_;
      if (opt_.onbatch) opt_.onbatch(finished_.rows);
    }
    progress_.updatetext(
        [&] { return std::to_string(t_.rows) + " rows read, " + counts(t_) + ", " + std::to_string(percent(src_)) + "%"; });
  }
  if (!why.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "veldrix-admin: %s: %s\n", src_.name().c_str(), why.c_str());
  }
  if (!opt_.dryrun && !store_.sync()) return finish(true, store_.why());
  const int status = finish(false, "");
  return why.empty() ? status : kFailed;
}

}  // namespace

int importinto(RowSource& src, CompanyStore& store, const ImportOptions& options) {
  ImportStop stop;
  Importer imp(src, store, options);
  return imp.run();
}

int importrows(RowSource& src, const std::string& dir, const ImportOptions& options) {
  DbStore store(dir);
  return importinto(src, store, options);
}

}  // namespace vx::admin
