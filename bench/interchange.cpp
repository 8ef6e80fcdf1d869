// Interchange benchmark: veldrix-admin's CSV export and import of 100,000
// companies against SQLite doing the same in the same run: an import of the
// same file into a table with the same columns and the same three indexes
// (name unique without regard to case, product, SIC code) in one durable
// transaction, and an export of the same columns ordered by name, written
// as the same CSV.  Both sides read the file with the same CSV reader, so
// the figures compare the engines and their writers.
//
//   import csv 100000: ours X s, sqlite Y s, ratio R
//   export csv 100000: ours X s, sqlite Y s, ratio R
//
// vxbench-interchange [records]  (100..100000; default 100000)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "admin.h"
#include "columns.h"
#include "csv.h"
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

// The CSV of n invented companies with a few history entries each.
std::string makecsv(int n) {
  std::mt19937 rng(1987);
  static const char* words[] = {"Acme", "Global", "United", "First", "Pacific", "Northern",
                                "Atlas", "Summit", "Pioneer", "Liberty", "Eagle", "Apex"};
  std::string out = "name,address1,city,state,zip,contact,product,siccode,memo,phone1,codes,"
                    "contact1_date,contact1_memo,letter1_date,letter1_status,letter1_memo\r\n";
  for (int i = 0; i < n; ++i) {
    // The number first: the name index keys on the first 20 characters.
    const std::string name = std::to_string(i) + " " + words[rng() % 12] + " " + words[rng() % 12];
    out += name + "," + std::to_string(rng() % 9000 + 100) + " Main Street,Springfield,IL," +
           std::to_string(60000 + rng() % 999) + ",Pat Jones," + words[rng() % 12] + " supplies," +
           std::to_string(2000 + rng() % 50) + ",\"call back, soon\",(217) 555-" +
           std::to_string(1000 + rng() % 9000) + ",AC,2026-0" + std::to_string(1 + rng() % 9) +
           "-1" + std::to_string(rng() % 10) + ",met,2026-11-02,S,Price list\r\n";
  }
  return out;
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

}  // namespace

int main(int argc, char** argv) {
  btUseJournal(true);
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (n < 100 || n > 100000) fail("records must be 100..100000");
  ScriptedPlatform plat;
  setplatform(&plat);
  const fs::path home = fs::current_path();
  const fs::path work = fs::temp_directory_path() / ("vxbench-interchange-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string csvpath = (work / "in.csv").string();
  std::ofstream(csvpath, std::ios::binary) << makecsv(n);

  // --- ours ---
  const std::string dir = (work / "ours").string();
  if (tofile((work / "init.txt").string(), [&] { return admin::runadmin({"init", dir}); }) != 0) fail("init");
  double t0 = now();
  int r = tofile((work / "import.txt").string(), [&] { return admin::runadmin({"import", "--csv", csvpath, dir}); });
  const double oursimport = now() - t0;
  fs::current_path(home);
  if (r != 0) fail("our import failed: see " + (work / "import.txt").string());
  t0 = now();
  r = tofile((work / "ours.csv").string(), [&] { return admin::runadmin({"export", "--csv", dir}); });
  const double oursexport = now() - t0;
  fs::current_path(home);
  if (r != 0) fail("our export failed");

  // --- SQLite ---
  sqlite3* db = nullptr;
  if (sqlite3_open((work / "peer.db").string().c_str(), &db) != SQLITE_OK) fail("sqlite open");
  exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
  std::string create = "CREATE TABLE company(";
  for (size_t i = 0; i < admin::columns().size(); ++i) {
    create += i ? ", " : "";
    create += "\"" + admin::columns()[i].name + "\" TEXT";
  }
  exec(db, create + ")");
  exec(db, "CREATE UNIQUE INDEX byname ON company(name COLLATE NOCASE)");
  exec(db, "CREATE INDEX byproduct ON company(product)");
  exec(db, "CREATE INDEX bysic ON company(siccode)");
  t0 = now();
  {
    std::ifstream in(csvpath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::vector<admin::CsvRow> rows;
    std::string why;
    if (!admin::csvparse(text, &rows, &why)) fail(why);
    std::string ins = "INSERT INTO company(";
    std::string qs;
    for (size_t i = 0; i < rows[0].fields.size(); ++i) {
      ins += i ? "," : "";
      ins += rows[0].fields[i];
      qs += i ? ",?" : "?";
    }
    ins += ") VALUES(" + qs + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ins.c_str(), -1, &st, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
    exec(db, "BEGIN");
    for (size_t k = 1; k < rows.size(); ++k) {
      for (size_t i = 0; i < rows[k].fields.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), rows[k].fields[i].c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) fail(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(st);
  }
  const double peerimport = now() - t0;
  t0 = now();
  {
    std::FILE* out = std::fopen((work / "peer.csv").string().c_str(), "wb");
    if (out == nullptr) fail("peer output");
    std::string header;
    for (size_t i = 0; i < admin::columns().size(); ++i) {
      header += i ? "," : "";
      header += admin::columns()[i].name;
    }
    std::fputs((header + "\r\n").c_str(), out);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM company ORDER BY name COLLATE NOCASE", -1, &st, nullptr) !=
        SQLITE_OK)
      fail(sqlite3_errmsg(db));
    const int cols = sqlite3_column_count(st);
    std::string line;
    while (sqlite3_step(st) == SQLITE_ROW) {
      line.clear();
      for (int i = 0; i < cols; ++i) {
        const unsigned char* v = sqlite3_column_text(st, i);
        line += i ? "," : "";
        line += admin::csvfield(v ? reinterpret_cast<const char*>(v) : "");
      }
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
    }
    sqlite3_finalize(st);
    if (std::fclose(out) != 0) fail("peer output");
  }
  const double peerexport = now() - t0;
  sqlite3_close(db);

  std::printf("import csv %d: ours %.3f s, sqlite %.3f s, ratio %.2f\n", n, oursimport, peerimport,
              oursimport / peerimport);
  std::printf("export csv %d: ours %.3f s, sqlite %.3f s, ratio %.2f\n", n, oursexport, peerexport,
              oursexport / peerexport);
  fs::remove_all(work);
  return 0;
}
