// The company list from SQLite: a small pager that puts lines on pages the
// way the output engine does for a capture file.
#include "sqlitereport.h"

#include <cstdio>
#include <cstring>

namespace vxbench {

namespace {

constexpr int kPageLines = 60;  // counted lines on a page, heading included
constexpr int kFormLines = 66;  // lines of a sheet
constexpr size_t kWidth = 80;   // characters of a line

class Pager {
 public:
  Pager(std::FILE* out, const std::vector<std::string>& heading) : out_(out), heading_(heading) {}

  // One line: a page is ended first when this one is full, and a page is
  // begun (with its heading) for the first line that is not empty.  A
  // line wider than the page goes on in the next line, as in the engine.
  void line(const char* text, size_t n) {
    while (n > kWidth) {
      line(text, kWidth);
      text += kWidth;
      n -= kWidth;
    }
    if (lines_ >= kPageLines) endpage();
    if (needheading_) {
      if (n == 0) return;
      startpage();
    }
    put(text, n);
  }
  void line(const std::string& s) { line(s.data(), s.size()); }
  // A new page unless n more lines fit on this one.
  void need(int n) {
    if (lines_ + n > kPageLines) endpage();
  }
  // Pads the page in progress to the sheet.
  void endpage() {
    if (lines_ > 0)
      while (++lines_ <= kFormLines) std::fputs("\r\n", out_);
    lines_ = 0;
    needheading_ = true;
    ++page_;
  }

 private:
  void put(const char* text, size_t n) {
    while (n > kWidth) {
      put(text, kWidth);
      text += kWidth;
      n -= kWidth;
    }
    ++lines_;
    std::fwrite(text, 1, n, out_);
    std::fputs("\r\n", out_);
  }
  void startpage() {
    needheading_ = false;
    for (size_t i = 0; i < heading_.size(); ++i) {
      if (i == 1) {
        char pageline[96];
        const int n = std::snprintf(pageline, sizeof pageline, "%-73sPAGE%3d", "", page_);
        put(pageline, static_cast<size_t>(n));
      } else {
        put(heading_[i].data(), heading_[i].size());
      }
    }
  }

  std::FILE* out_;
  const std::vector<std::string>& heading_;
  int lines_ = 0;
  int page_ = 1;
  bool needheading_ = true;
};

const char* text(sqlite3_stmt* q, int col) {
  const unsigned char* t = sqlite3_column_text(q, col);
  return t != nullptr ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

ListRow fillcompany(vx::CompanyRecord& r, int i, const std::string& name,
                    const std::string& product, const std::string& sic) {
  vx::companyclear(r);
  std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
  std::snprintf(r.product, sizeof r.product, "%s", product.c_str());
  std::snprintf(r.siccode, sizeof r.siccode, "%s", sic.c_str());
  std::snprintf(r.address1, sizeof r.address1, "%d Main Street", i % 9000 + 1);
  if (i % 4 == 0) std::snprintf(r.address2, sizeof r.address2, "Suite %d", i % 500);
  std::snprintf(r.city, sizeof r.city, "Springfield");
  std::snprintf(r.state, sizeof r.state, "IL");
  std::snprintf(r.zip, sizeof r.zip, "%05d", 60000 + i % 9999);
  if (i % 3 == 0) std::snprintf(r.memo, sizeof r.memo, "Memo %d at 5%%", i);
  return ListRow{r.name, r.siccode, r.product, r.address1, r.address2, r.city, r.state, r.zip, r.memo};
}

std::string readfile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "";
  std::string s;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

std::string sqlitelistfill(sqlite3* db, const std::vector<ListRow>& rows) {
  char* err = nullptr;
  if (sqlite3_exec(db,
                   "CREATE TABLE c(name TEXT, sic TEXT, product TEXT, addr1 TEXT, addr2 TEXT, "
                   "city TEXT, state TEXT, zip TEXT, memo TEXT);"
                   "CREATE UNIQUE INDEX c_name ON c(name COLLATE NOCASE); BEGIN",
                   nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err != nullptr ? err : "create";
    sqlite3_free(err);
    return why;
  }
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO c VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(db);
  for (const ListRow& r : rows) {
    const std::string* f[] = {&r.name, &r.sic,   &r.product, &r.addr1, &r.addr2,
                              &r.city, &r.state, &r.zip,     &r.memo};
    for (int k = 0; k < 9; k++)
      sqlite3_bind_text(ins, k + 1, f[k]->c_str(), static_cast<int>(f[k]->size()), SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) {
      std::string why = sqlite3_errmsg(db);
      sqlite3_finalize(ins);
      return why;
    }
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
  return "";
}

std::vector<std::string> listheading(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  const std::string rule(80, '-');
  while (at < text.size() && lines.size() < 20) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
    if (lines.back() == rule) return lines;
  }
  return {};
}

std::string sqlitecompanylist(sqlite3* db, const std::vector<std::string>& heading,
                              const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "cannot open " + path;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name, sic, product, addr1, addr2, city, state, zip, memo "
                         "FROM c ORDER BY name COLLATE NOCASE",
                         -1, &q, nullptr) != SQLITE_OK) {
    std::fclose(out);
    return sqlite3_errmsg(db);
  }
  Pager pager(out, heading);
  char line[512];
  long n = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    pager.need(5);
    int len = std::snprintf(line, sizeof line, "%-30s   %-15s  %-30s", text(q, 0), text(q, 1), text(q, 2));
    pager.line(line, static_cast<size_t>(len));
    for (int col : {3, 4}) {
      if (text(q, col)[0] == 0) continue;
      len = std::snprintf(line, sizeof line, "%-80s", text(q, col));
      pager.line(line, static_cast<size_t>(len));
    }
    char place[80];
    std::snprintf(place, sizeof place, "%s, %s %s", text(q, 5), text(q, 6), text(q, 7));
    if (place[0] != ',') {
      len = std::snprintf(line, sizeof line, "%-80s", place);
      pager.line(line, static_cast<size_t>(len));
    }
    if (text(q, 8)[0] != 0) {
      len = std::snprintf(line, sizeof line, "%-80s", text(q, 8));
      pager.line(line, static_cast<size_t>(len));
    }
    pager.line("", 0);
    ++n;
  }
  sqlite3_finalize(q);
  pager.line(std::string(80, '-'));
  const int len = std::snprintf(line, sizeof line, "COMPANIES PRINTED:  %ld", n);
  pager.line(line, static_cast<size_t>(len));
  pager.endpage();
  return std::fclose(out) == 0 ? "" : "cannot write " + path;
}

}  // namespace vxbench
