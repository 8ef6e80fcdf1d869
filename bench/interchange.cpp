// Interchange benchmark: veldrix-admin's CSV import and export of 100,000
// companies against SQLite doing the same work in the same run, medians
// of 3 runs each.
//
// Import: the same file (nine rows in ten a new company, one in ten a
// name met before, so a change) goes through the same reader, the same
// checks and conversions and the same batches of 1000 rows (the import
// pipeline, importrun.h) on both sides; each row is found by its whole
// name, letter case ignored, then updated or inserted, and each batch is
// one durable commit.  Ours is the tool's command as a user runs it (its
// database through the redo journal); SQLite keeps the same 2103-byte
// record as a blob in a table indexed, without regard to case, on name,
// product and SIC code (WAL, synchronous=FULL).
//
// Export: ours is export --csv; SQLite walks its table in name order and
// writes the same CSV with the same column formatting.
//
// Then the memory of a large import: the built veldrix-admin imports a
// file of 1,000,000 rows (bigrows) under GNU time, whose maximum resident
// size is printed against the 64 MB the import is held to.
//
//   import csv 100000: ours X s, sqlite Y s, ratio R (medians of 3)
//   export csv 100000: ours X s, sqlite Y s, ratio R (medians of 3)
//   import csv 1000000: peak memory N MB (GNU time's maximum resident size; bound 64 MB)
//
// vxbench-interchange [records [bigrows]]  (records 100..100000, default
// 100000; bigrows 0 skips the memory run, default 1000000)
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "admin.h"
#include "columns.h"
#include "console/utf8.h"
#include "csv.h"
#include "csvsource.h"
#include "importrun.h"
#include "interchange.h"
#include "platform/scripted.h"
#include "storage/database.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "vxbench-interchange: %s\n", what.c_str());
  std::exit(1);
}

// The CSV of n rows of invented companies with a few history entries
// each, written to path; every tenth row repeats the name of a row a few
// before it.
void makecsv(const std::string& path, int n) {
  std::mt19937 rng(1987);
  static const char* words[] = {"Acme", "Global", "United", "First", "Pacific", "Northern",
                                "Atlas", "Summit", "Pioneer", "Liberty", "Eagle", "Apex"};
  std::ofstream out(path, std::ios::binary);
  out << "name,address1,city,state,zip,contact,product,siccode,memo,phone1,codes,"
         "contact1_date,contact1_memo,letter1_date,letter1_status,letter1_memo\r\n";
  std::vector<std::string> names;
  std::string line;
  for (int i = 0; i < n; ++i) {
    std::string name = std::to_string(i) + " " + words[rng() % 12] + " " + words[rng() % 12];
    if (i % 10 == 9) name = names[size_t(i - 5)];
    names.push_back(name);
    line = name + "," + std::to_string(rng() % 9000 + 100) + " Main Street,Springfield,IL," +
           std::to_string(60000 + rng() % 999) + ",Pat Jones," + words[rng() % 12] + " supplies," +
           std::to_string(2000 + rng() % 50) + ",\"call back, soon\",(217) 555-" +
           std::to_string(1000 + rng() % 9000) + ",AC,2026-0" + std::to_string(1 + rng() % 9) + "-1" +
           std::to_string(rng() % 10) + ",met,2026-11-02,S,Price list\r\n";
    out << line;
  }
}

// Runs f with standard output sent to the file at path.
template <typename F>
int tofile(const std::string& path, F f) {
  std::fflush(stdout);
  int saved = ::dup(1);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || fd < 0) fail("cannot redirect standard output");
  ::dup2(fd, 1);
  ::close(fd);
  int r = f();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  return r;
}

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) fail(err ? err : sql);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  return st;
}

// The import's store in SQLite.
class SqliteStore : public admin::CompanyStore {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {}
  ~SqliteStore() override { close(); }

  std::string open(bool) override {
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) return "sqlite open";
    exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    exec(db_,
         "CREATE TABLE IF NOT EXISTS company(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, "
         "product TEXT COLLATE NOCASE, siccode TEXT COLLATE NOCASE, rec BLOB)");
    exec(db_, "CREATE INDEX IF NOT EXISTS byname ON company(name)");
    exec(db_, "CREATE INDEX IF NOT EXISTS byproduct ON company(product)");
    exec(db_, "CREATE INDEX IF NOT EXISTS bysic ON company(siccode)");
    find_ = prepare(db_, "SELECT id FROM company WHERE name = ?1 LIMIT 1");
    read_ = prepare(db_, "SELECT rec FROM company WHERE id = ?1");
    add_ = prepare(db_, "INSERT INTO company(name, product, siccode, rec) VALUES(?1, ?2, ?3, ?4)");
    update_ = prepare(db_, "UPDATE company SET name = ?1, product = ?2, siccode = ?3, rec = ?4 WHERE id = ?5");
    exec(db_, "BEGIN");
    return {};
  }
  int64_t find(const std::string& name) override {
    sqlite3_bind_text(find_, 1, name.data(), int(name.size()), SQLITE_STATIC);
    const int64_t id = sqlite3_step(find_) == SQLITE_ROW ? sqlite3_column_int64(find_, 0) : 0;
    sqlite3_reset(find_);
    return id;
  }
  bool read(int64_t id, CompanyRecord* rec) override {
    sqlite3_bind_int64(read_, 1, id);
    bool ok = sqlite3_step(read_) == SQLITE_ROW && sqlite3_column_bytes(read_, 0) == int(sizeof *rec);
    if (ok) std::memcpy(rec, sqlite3_column_blob(read_, 0), sizeof *rec);
    sqlite3_reset(read_);
    return ok;
  }
  Stored add(const CompanyRecord& rec) override { return store(add_, rec, 0) ? kStored : kFailed; }
  Stored update(int64_t id, const CompanyRecord& rec) override { return store(update_, rec, id) ? kStored : kFailed; }
  bool sync() override {
    exec(db_, "COMMIT");
    exec(db_, "BEGIN");
    return true;
  }
  bool close() override {
    if (db_ == nullptr) return true;
    exec(db_, "COMMIT");
    for (sqlite3_stmt* st : {find_, read_, add_, update_}) sqlite3_finalize(st);
    sqlite3_close(db_);
    db_ = nullptr;
    return true;
  }
  std::string why() override { return db_ ? sqlite3_errmsg(db_) : "closed"; }
  sqlite3* db() { return db_; }

 private:
  bool store(sqlite3_stmt* st, const CompanyRecord& rec, int64_t id) {
    sqlite3_bind_text(st, 1, rec.name, int(strnlen(rec.name, sizeof rec.name)), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, rec.product, int(strnlen(rec.product, sizeof rec.product)), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, rec.siccode, int(strnlen(rec.siccode, sizeof rec.siccode)), SQLITE_STATIC);
    sqlite3_bind_blob(st, 4, &rec, int(sizeof rec), SQLITE_STATIC);
    if (id != 0) sqlite3_bind_int64(st, 5, id);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *find_ = nullptr, *read_ = nullptr, *add_ = nullptr, *update_ = nullptr;
};

// SQLite's side of the export: its records in name order, written as the
// export writes them.
void peerexport(const std::string& dbpath, const std::string& outpath) {
  sqlite3* db = nullptr;
  if (sqlite3_open(dbpath.c_str(), &db) != SQLITE_OK) fail("sqlite open");
  std::FILE* out = std::fopen(outpath.c_str(), "wb");
  if (out == nullptr) fail("peer output");
  std::string line;
  for (size_t i = 0; i < admin::columns().size(); ++i) line += (i ? "," : "") + admin::columns()[i].name;
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), out);
  sqlite3_stmt* st = prepare(db, "SELECT rec FROM company ORDER BY name");
  CompanyRecord rec;
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (sqlite3_column_bytes(st, 0) != int(sizeof rec)) fail("peer record");
    std::memcpy(&rec, sqlite3_column_blob(st, 0), sizeof rec);
    line.clear();
    bool first = true;
    for (const admin::Column& c : admin::columns()) {
      line += first ? "" : ",";
      first = false;
      line += admin::csvfield(admin::csvguard(cp437toutf8(admin::columnget(c, rec))));
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (std::fclose(out) != 0) fail("peer output");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The maximum resident size in KB of veldrix-admin importing csvpath into a
// new installation at dir, from GNU time; -1 when it could not be run.
long peakmemory(const fs::path& admin, const std::string& csvpath, const fs::path& dir, const fs::path& work) {
  const std::string report = (work / "time.txt").string();
  const std::string init = "'" + admin.string() + "' init '" + dir.string() + "' >/dev/null 2>&1";
  const std::string imp = "/usr/bin/time -f %M -o '" + report + "' '" + admin.string() + "' import --csv '" +
                          csvpath + "' '" + dir.string() + "' >/dev/null 2>&1";
  if (std::system(init.c_str()) != 0) return -1;
  const int status = std::system(imp.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::ifstream in(report);
  long kb = -1;
  in >> kb;
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int bigrows = argc > 2 ? std::atoi(argv[2]) : 1000000;
  if (n < 100 || n > 100000) fail("records must be 100..100000");
  ScriptedPlatform plat;
  setplatform(&plat);
  const fs::path home = fs::current_path();
  const fs::path work = fs::temp_directory_path() / ("vxbench-interchange-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string csvpath = (work / "in.csv").string();
  makecsv(csvpath, n);

  std::vector<double> oursimport, peerimport, oursexport, peerexport_;
  for (int round = 0; round < 3; ++round) {
    const std::string dir = (work / "ours").string();
    fs::remove_all(dir);
    if (tofile((work / "init.txt").string(), [&] { return admin::runadmin({"init", dir}); }) != 0) fail("init");
    double t0 = now();
    int r = tofile((work / "import.txt").string(), [&] { return admin::runadmin({"import", "--csv", csvpath, dir}); });
    oursimport.push_back(now() - t0);
    fs::current_path(home);
    if (r != 0) fail("our import failed: see " + (work / "import.txt").string());
    t0 = now();
    r = tofile((work / "ours.csv").string(), [&] { return admin::runadmin({"export", "--csv", dir}); });
    oursexport.push_back(now() - t0);
    fs::current_path(home);
    if (r != 0) fail("our export failed");

    const std::string dbpath = (work / "peer.db").string();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dbpath + suffix);
    t0 = now();
    {
      admin::CsvSource src(csvpath);
      SqliteStore store(dbpath);
      r = tofile((work / "peerimport.txt").string(), [&] { return admin::importinto(src, store, {}); });
    }
    peerimport.push_back(now() - t0);
    if (r != 0) fail("the peer's import failed: see " + (work / "peerimport.txt").string());
    t0 = now();
    peerexport(dbpath, (work / "peer.csv").string());
    peerexport_.push_back(now() - t0);
  }
  // Both sides hold the same companies.
  {
    std::ifstream a(work / "ours.csv", std::ios::binary), b(work / "peer.csv", std::ios::binary);
    const std::string x{std::istreambuf_iterator<char>(a), {}}, y{std::istreambuf_iterator<char>(b), {}};
    if (x != y) fail("the two exports differ");
  }
  std::printf("import csv %d: ours %.3f s, sqlite %.3f s, ratio %.2f (medians of 3)\n", n, median(oursimport),
              median(peerimport), median(oursimport) / median(peerimport));
  std::printf("export csv %d: ours %.3f s, sqlite %.3f s, ratio %.2f (medians of 3)\n", n, median(oursexport),
              median(peerexport_), median(oursexport) / median(peerexport_));
  std::fflush(stdout);

  if (bigrows > 0) {
    const fs::path admin = fs::canonical(fs::path(argv[0])).parent_path().parent_path() / "veldrix-admin";
    if (!fs::exists(admin)) fail("no veldrix-admin beside the benchmark: " + admin.string());
    if (!fs::exists("/usr/bin/time")) fail("GNU time (/usr/bin/time) is missing");
    fs::remove_all(work / "ours");
    fs::remove(work / "peer.db");
    const std::string bigpath = (work / "big.csv").string();
    makecsv(bigpath, bigrows);
    const long kb = peakmemory(admin, bigpath, work / "big", work);
    if (kb < 0) fail("the import of " + std::to_string(bigrows) + " rows failed");
    std::printf("import csv %d: peak memory %.1f MB (GNU time's maximum resident size; bound 64 MB)\n", bigrows,
                double(kb) / 1024.0);
  }
  fs::remove_all(work);
  return 0;
}
