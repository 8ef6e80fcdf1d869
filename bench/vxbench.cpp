// Storage benchmark: our engine against SQLite on the same 100,000
// company-sized records with the same three orders (name without regard to
// case and unique, product, SIC code), a sync or commit every 20 changes,
// once with flushes to the device on both sides and once without; then the
// durable add of 2,000 companies in the program's own pattern at the sync
// frequencies 5 and 20 (against SQLite and against one sequential write
// and flush per sync, with the flushes per sync counted; durable.h), the
// first change of index after an open of a database of 1,000,000 records,
// and the company list report through the report driver and the output
// engine against SQLite writing the same file (sqlitereport.h).
//
// Every figure is printed as one line a script can read, the median of
// three runs (the engines take turns at going first; before each run the
// files of the last one are removed and the system's dirty pages written
// back):
//   NAME: ours X s, sqlite Y s, ratio R
//   NAME: ours X bytes, sqlite Y bytes, ratio R
// The work happens in a fresh directory beside the program.
//
//   vxbench [--ours] [--nofsync] [--runs N] [--spread] [--report] [--durable] [records]
// records (100..1000000) sets the scale: the finds scale with it and a
// tenth of the records are updated and deleted.  For profiling (an
// instruction counter makes the full run too slow): --ours runs only our
// engine (no ratios), --nofsync only the run without flushes (and not the
// reopen), --runs the number of runs of each line; --spread gives each
// line's lowest, middle and highest ratio of the runs on standard error.
// --report runs only the company list report (against SQLite), --durable
// only the durable add in the program's pattern (durable.h).
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"
#include "settings/settingsheader.h"
#include "storage/database.h"
#include "durable.h"
#include "sqlitereport.h"

using namespace vx;

namespace {

constexpr int kRecLen = 2103;
constexpr int kBatch = 20;
// The sizes of a run: 100,000 records by default; a count given on the
// command line scales the finds, updates and deletes with it.
int kRecords = 100000;
int kFinds = 100000;
int kUpdates = 10000;
int kDeletes = 10000;
// Set by --ours: only our engine runs (profiling), no ratios are printed.
bool oursonly = false;
// Set by --nofsync: only the run without flushes to the device.
bool nofsynconly = false;
// Set by --report: only the report benchmark runs.
bool reportonly = false;
// Set by --durable: only the durable add in the program's pattern runs.
bool durableonly = false;
// Runs of each measurement (--runs); every line gives the median.
int runs = 3;
// Set by --spread: the lowest, middle and highest ratio of the runs of each
// line go to standard error.
bool spread = false;

struct Company {
  std::string name, product, sic;
};

std::vector<Company> makecompanies(std::mt19937& rng, int count) {
  static const char* first[] = {"Acme", "Global", "United", "First", "Pacific", "Northern",
                                "Atlas", "Summit", "Pioneer", "Liberty", "Eagle", "Apex"};
  static const char* second[] = {"Tool", "Data", "Steel", "Paper", "Foods", "Motor", "Chemical",
                                 "Electric", "Textile", "Supply", "Marine", "Software"};
  static const char* third[] = {"Inc", "Corp", "Co", "Ltd", "Group", "Works", "Partners"};
  std::vector<Company> v(static_cast<size_t>(count));
  std::vector<int> number(static_cast<size_t>(count));
  for (int i = 0; i < count; i++) number[size_t(i)] = i;
  std::shuffle(number.begin(), number.end(), rng);
  for (int i = 0; i < count; i++) {
    char name[40], product[32], sic[16];
    // Unique within the first 20 bytes: the number comes early.
    std::snprintf(name, sizeof name, "%s %06d %s %s", first[rng() % 12], number[size_t(i)],
                  second[rng() % 12], third[rng() % 7]);
    std::snprintf(product, sizeof product, "%s product %d", second[rng() % 12], int(rng() % 150));
    std::snprintf(sic, sizeof sic, "%04d", int(100 + rng() % 900) * 10);
    v[size_t(i)] = Company{name, product, sic};
  }
  return v;
}

std::vector<uint8_t> record(const Company& c) {
  std::vector<uint8_t> r(kRecLen, 0);
  std::memcpy(&r[0], c.name.data(), std::min<size_t>(c.name.size(), 30));
  std::memcpy(&r[209], c.product.data(), std::min<size_t>(c.product.size(), 30));
  std::memcpy(&r[240], c.sic.data(), std::min<size_t>(c.sic.size(), 15));
  for (int i = 331; i < kRecLen; i += 97) r[size_t(i)] = uint8_t(i);
  return r;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void fail(const char* what) {
  std::fprintf(stderr, "vxbench: %s\n", what);
  std::exit(1);
}

struct Work {
  std::vector<Company> companies;
  std::vector<std::string> prefixes;
  std::vector<int> updates, deletes;  // 0-based record indexes
  std::vector<std::string> newproducts;
};

struct Times {
  double add, find, walk[3], update, del;
  long bytes;
};

long filesize(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

Times runours(const Work& w, bool durable) {
  PosixFileSys fs(durable);
  setfilesys(&fs);
  Times t{};
  KeyDef defs[] = {{0, 20}, {-1, 0}};
  btCreate("co", kRecLen, defs, 0);
  DbHandle h = btOpen("co");
  if (h <= 0 || btAddInx(h, 209, 17, 0) != 1 || btAddInx(h, 240, 15, 0) != 1) fail("create");
  double t0 = now();
  for (int i = 0; i < kRecords; i++) {
    if (btAdd(h, record(w.companies[size_t(i)]).data()) != 1) fail("add");
    if (i % kBatch == kBatch - 1 && btSync(h) != 1) fail("sync");
  }
  btSync(h);
  t.add = now() - t0;

  std::vector<uint8_t> buf(kRecLen);
  t0 = now();
  for (int i = 0; i < kFinds; i++) {
    std::memset(buf.data(), 0, 31);
    std::memcpy(buf.data(), w.prefixes[size_t(i)].data(), w.prefixes[size_t(i)].size());
    if (btFind(h, buf.data()) != 1) fail("find");
  }
  t.find = now() - t0;

  for (int ix = 0; ix < 3; ix++) {
    t0 = now();
    btSetIndex(h, ix);
    long n = 0;
    if (btFirst(h, buf.data()) == 1) {
      n = 1;
      while (btNext(h, buf.data()) == 1 && btStatus() == BT_MOVED) n++;
    }
    if (n != kRecords) fail("walk");
    t.walk[ix] = now() - t0;
  }
  btSetIndex(h, 0);

  t0 = now();
  for (int i = 0; i < kUpdates; i++) {
    Company c = w.companies[size_t(w.updates[size_t(i)])];
    c.product = w.newproducts[size_t(i)];
    if (btGoto(h, w.updates[size_t(i)] + 2) != 1) fail("goto");
    if (btUpdate(h, record(c).data()) != 1) fail("update");
    if (i % kBatch == kBatch - 1) btSync(h);
  }
  btSync(h);
  t.update = now() - t0;

  t0 = now();
  for (int i = 0; i < kDeletes; i++) {
    if (btGoto(h, w.deletes[size_t(i)] + 2) != 1) fail("goto for delete");
    if (btDelete(h) != 1) fail("delete");
    if (i % kBatch == kBatch - 1) btSync(h);
  }
  btSync(h);
  t.del = now() - t0;
  if (btCheck(h) != "") fail(btCheck(h).c_str());
  btClose(h);
  t.bytes = filesize("co.dt") + filesize("co.nx0") + filesize("co.nx1") + filesize("co.nx2");
  setfilesys(nullptr);
  return t;
}

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) fail(err != nullptr ? err : sql);
}

sqlite3_stmt* prep(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  return s;
}

Times runsqlite(const Work& w, bool durable) {
  Times t{};
  sqlite3* db;
  if (sqlite3_open("co.sqlite", &db) != SQLITE_OK) fail("sqlite open");
  exec(db, "PRAGMA journal_mode=WAL");
  exec(db, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  exec(db,
       "CREATE TABLE company(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE UNIQUE, "
       "product TEXT COLLATE NOCASE, sic TEXT COLLATE NOCASE, rec BLOB)");
  exec(db, "CREATE INDEX byproduct ON company(product)");
  exec(db, "CREATE INDEX bysic ON company(sic)");
  sqlite3_stmt* ins = prep(db, "INSERT INTO company VALUES(?,?,?,?,?)");
  double t0 = now();
  exec(db, "BEGIN");
  for (int i = 0; i < kRecords; i++) {
    const Company& c = w.companies[size_t(i)];
    std::vector<uint8_t> r = record(c);
    sqlite3_bind_int(ins, 1, i + 2);
    sqlite3_bind_text(ins, 2, c.name.substr(0, 20).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, c.product.substr(0, 17).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 4, c.sic.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins, 5, r.data(), kRecLen, SQLITE_TRANSIENT);
    if (sqlite3_step(ins) != SQLITE_DONE) fail("sqlite insert");
    sqlite3_reset(ins);
    if (i % kBatch == kBatch - 1) exec(db, "COMMIT; BEGIN");
  }
  exec(db, "COMMIT");
  t.add = now() - t0;

  sqlite3_stmt* find = prep(db, "SELECT rec FROM company WHERE name >= ? ORDER BY name LIMIT 1");
  sqlite3_stmt* last = prep(db, "SELECT rec FROM company ORDER BY name DESC LIMIT 1");
  std::vector<uint8_t> buf(kRecLen);
  t0 = now();
  for (int i = 0; i < kFinds; i++) {
    sqlite3_bind_text(find, 1, w.prefixes[size_t(i)].c_str(), -1, SQLITE_STATIC);
    sqlite3_stmt* s = find;
    if (sqlite3_step(find) != SQLITE_ROW) s = last, sqlite3_step(last);
    std::memcpy(buf.data(), sqlite3_column_blob(s, 0), kRecLen);
    sqlite3_reset(find);
    sqlite3_reset(last);
  }
  t.find = now() - t0;

  const char* walks[] = {"SELECT rec FROM company ORDER BY name",
                         "SELECT rec FROM company ORDER BY product",
                         "SELECT rec FROM company ORDER BY sic"};
  for (int ix = 0; ix < 3; ix++) {
    sqlite3_stmt* s = prep(db, walks[ix]);
    t0 = now();
    long n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::memcpy(buf.data(), sqlite3_column_blob(s, 0), kRecLen);
      n++;
    }
    t.walk[ix] = now() - t0;
    sqlite3_finalize(s);
    if (n != kRecords) fail("sqlite walk");
  }

  sqlite3_stmt* upd = prep(db, "UPDATE company SET product=?, rec=? WHERE id=?");
  t0 = now();
  exec(db, "BEGIN");
  for (int i = 0; i < kUpdates; i++) {
    Company c = w.companies[size_t(w.updates[size_t(i)])];
    c.product = w.newproducts[size_t(i)];
    std::vector<uint8_t> r = record(c);
    sqlite3_bind_text(upd, 1, c.product.substr(0, 17).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(upd, 2, r.data(), kRecLen, SQLITE_TRANSIENT);
    sqlite3_bind_int(upd, 3, w.updates[size_t(i)] + 2);
    if (sqlite3_step(upd) != SQLITE_DONE) fail("sqlite update");
    sqlite3_reset(upd);
    if (i % kBatch == kBatch - 1) exec(db, "COMMIT; BEGIN");
  }
  exec(db, "COMMIT");
  t.update = now() - t0;

  sqlite3_stmt* del = prep(db, "DELETE FROM company WHERE id=?");
  t0 = now();
  exec(db, "BEGIN");
  for (int i = 0; i < kDeletes; i++) {
    sqlite3_bind_int(del, 1, w.deletes[size_t(i)] + 2);
    if (sqlite3_step(del) != SQLITE_DONE) fail("sqlite delete");
    sqlite3_reset(del);
    if (i % kBatch == kBatch - 1) exec(db, "COMMIT; BEGIN");
  }
  exec(db, "COMMIT");
  t.del = now() - t0;
  exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  for (sqlite3_stmt* s : {ins, find, last, upd, del}) sqlite3_finalize(s);
  sqlite3_close(db);
  t.bytes = filesize("co.sqlite") + filesize("co.sqlite-wal");
  return t;
}

// The median of the runs' figures (the middle one of an odd count).
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void line(const std::string& what, const char* mode, const std::vector<double>& ours,
          const std::vector<double>& theirs) {
  std::string name = mode[0] != 0 ? what + " " + mode : what;
  double o = median(ours), t = median(theirs);
  if (oursonly) {
    std::printf("%s: ours %.4f s\n", name.c_str(), o);
    return;
  }
  std::printf("%s: ours %.4f s, sqlite %.4f s, ratio %.2f\n", name.c_str(), o, t,
              t > 0 ? o / t : 0.0);
  if (spread) {
    // The spread, on standard error so the lines above stay as they are.
    std::vector<double> r;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); i++)
      if (theirs[i] > 0) r.push_back(ours[i] / theirs[i]);
    std::sort(r.begin(), r.end());
    if (!r.empty())
      std::fprintf(stderr, "%s: ratio min %.2f, median %.2f, max %.2f over %zu runs\n", name.c_str(),
                   r.front(), r[r.size() / 2], r.back(), r.size());
  }
}

// Removes what a run left and writes back every dirty page of the system,
// so that the next run neither pays for the last one's writes nor finds its
// files in the way.
void settle(const std::string& dir) {
  std::filesystem::remove_all(dir);
  ::sync();
}

// The first change of index after an open, at kReopenRecords records: the
// current record (found through the unique name index) is looked up in the
// product index, in one of its long runs of equal keys.  Ours: btSetIndex;
// SQLite: the row's entry in its product index.  The databases are built
// once without flushes; each run opens them afresh.
constexpr int kReopenRecords = 1000000;

void runreopen(std::mt19937& rng, const std::string& dir) {
  std::vector<Company> cs = makecompanies(rng, kReopenRecords);
  settle(dir);
  std::filesystem::create_directories(dir);
  if (chdir(dir.c_str()) != 0) fail("chdir");
  // A record from the middle of the file whose product key is one of the
  // long runs (a first word of 8 letters fills the 17 bytes before the
  // number): some 83,000 equal keys.
  int target = 0;
  for (int i = kReopenRecords / 2; i < kReopenRecords && target == 0; i++)
    if (cs[size_t(i)].product.compare(0, 9, "Electric ") == 0) target = i + 2;
  std::vector<double> ours, lite;
  {
    PosixFileSys fs(false);
    setfilesys(&fs);
    KeyDef defs[] = {{0, 20}, {-1, 0}};
    btCreate("co", kRecLen, defs, 0);
    DbHandle h = btOpen("co");
    if (h <= 0 || btAddInx(h, 209, 17, 0) != 1 || btAddInx(h, 240, 15, 0) != 1) fail("create");
    for (const Company& c : cs)
      if (btAdd(h, record(c).data()) != 1) fail("add");
    if (btClose(h) != 1) fail("close");
    for (int run = 0; run < runs; run++) {
      h = btOpen("co");
      if (h <= 0 || btGoto(h, target) != 1) fail("reopen");
      double t0 = now();
      if (btSetIndex(h, 1) != 1) fail("index change");
      ours.push_back(now() - t0);
      btClose(h);
    }
    setfilesys(nullptr);
  }
  if (!oursonly) {
    sqlite3* db;
    if (sqlite3_open("co.sqlite", &db) != SQLITE_OK) fail("sqlite open");
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE company(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE UNIQUE, "
         "product TEXT COLLATE NOCASE, sic TEXT COLLATE NOCASE, rec BLOB)");
    exec(db, "CREATE INDEX byproduct ON company(product)");
    exec(db, "CREATE INDEX bysic ON company(sic)");
    sqlite3_stmt* ins = prep(db, "INSERT INTO company VALUES(?,?,?,?,?)");
    exec(db, "BEGIN");
    for (int i = 0; i < kReopenRecords; i++) {
      const Company& c = cs[size_t(i)];
      std::vector<uint8_t> r = record(c);
      sqlite3_bind_int(ins, 1, i + 2);
      sqlite3_bind_text(ins, 2, c.name.substr(0, 20).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 3, c.product.substr(0, 17).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 4, c.sic.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(ins, 5, r.data(), kRecLen, SQLITE_TRANSIENT);
      if (sqlite3_step(ins) != SQLITE_DONE) fail("sqlite insert");
      sqlite3_reset(ins);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(ins);
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    for (int run = 0; run < runs; run++) {
      if (sqlite3_open("co.sqlite", &db) != SQLITE_OK) fail("sqlite open");
      sqlite3_stmt* get = prep(db, "SELECT product, rec FROM company WHERE id=?");
      sqlite3_stmt* inx =
          prep(db, "SELECT id FROM company INDEXED BY byproduct WHERE product=? AND id=?");
      sqlite3_bind_int(get, 1, target);
      if (sqlite3_step(get) != SQLITE_ROW) fail("sqlite goto");
      std::string product(reinterpret_cast<const char*>(sqlite3_column_text(get, 0)));
      double t0 = now();
      sqlite3_bind_text(inx, 1, product.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(inx, 2, target);
      if (sqlite3_step(inx) != SQLITE_ROW) fail("sqlite index change");
      lite.push_back(now() - t0);
      sqlite3_finalize(get);
      sqlite3_finalize(inx);
      sqlite3_close(db);
    }
  }
  if (chdir("..") != 0) fail("chdir back");
  settle(dir);
  line("first index change to product after an open, " + std::to_string(kReopenRecords) +
           " records",
       "", ours, lite);
  std::fflush(stdout);
}

void usage() {
  std::fprintf(stderr,
               "usage: vxbench [--ours] [--nofsync] [--runs N] [--spread] [--report] [--durable] [records]  (records "
               "100..1000000, runs 1..9)\n");
  std::exit(2);
}

}  // namespace

// --- the company list report to a capture file, against SQLite ------------

long peakkb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void fillcompany(const Company& c, int i, CompanyRecord& r) {
  vxbench::fillcompany(r, i, c.name, c.product, c.sic);
}

// Keys for a report run, typed one step at a time when the program waits
// for a key (a key typed ahead would stop the output): the selection page
// left, "print report now?" answered, the end-of-report pause, the
// selection page and the question again.
const char* const kReportKeys[] = {"\x1by\n", " ", "\x1b\x1b"};
size_t reportstep = 0;
void feedreport(ScriptedPlatform& sp) {
  if (reportstep < sizeof kReportKeys / sizeof kReportKeys[0]) sp.type(kReportKeys[reportstep++]);
}

// The company list through the report driver and the output engine on the
// scripted platform, to a new capture file; against SQLite writing the
// same bytes (checked) from a table of the same companies.  Neither side
// syncs its file inside the time.
void reportbench(const Work& w) {
  std::filesystem::create_directories("report");
  if (chdir("report") != 0) fail("chdir report");
  if (!companycreate("veldrix")) fail("companycreate");
  DbHandle h = btOpen("veldrix");
  if (h == 0) fail("btOpen veldrix");
  CompanyRecord r;
  std::vector<vxbench::ListRow> rows;
  for (int i = 0; i < kRecords; i++) {
    const Company& c = w.companies[size_t(i)];
    rows.push_back(vxbench::fillcompany(r, i, c.name, c.product, c.sic));
    if (btAdd(h, &r) != 1) fail("btAdd");
  }
  btSync(h);
  dbhandle = h;
  curindex = 0;
  sqlite3* db = nullptr;
  if (sqlite3_open("co.sqlite", &db) != SQLITE_OK) fail("sqlite open");
  exec(db, "PRAGMA journal_mode=WAL");
  const std::string filled = vxbench::sqlitelistfill(db, rows);
  if (!filled.empty()) fail(filled.c_str());
  rows.clear();
  rows.shrink_to_fit();

  ScriptedPlatform sp;
  sp.setclock(1987, 1, 5, 9 * 3600);
  setplatform(&sp);
  settoday(".");
  settingsdefaults(settings);
  emitsettings();
  ttyopen(colour(COL_CYAN));
  std::vector<double> ours, lite;
  std::vector<std::string> heading;
  long before = 0, after = 0;
  for (int run = 0; run < runs; run++) {
    // The sides take turns at going first; ours begins, so the heading the
    // peer prints is known before its first run.
    for (int turn = 0; turn < 2; turn++) {
      const bool isours = (turn == 0) == (run % 2 == 0);
      const std::string file = (isours ? "ours" : "sqlite") + std::to_string(run) + ".txt";
      std::filesystem::remove(file);
      if (isours) {
        sp.type("c\n" + file + "\n");
        if (emitwhere(colour(COL_CYAN), "VELDRIX REPORTS") != 0) fail("emitwhere");
        reportstep = 0;
        sp.setonempty(feedreport);
        before = peakkb();
        const double t0 = now();
        try {
          runcompanylist();
        } catch (const ScriptEnd&) {
          fail("report run ran out of keys");
        }
        ours.push_back(now() - t0);
        after = peakkb();
        sp.setonempty(nullptr);
        emitclose();
        if (heading.empty()) heading = vxbench::listheading(vxbench::readfile(file));
        if (heading.empty()) fail("no page heading in the report file");
      } else {
        const double t0 = now();
        const std::string done = vxbench::sqlitecompanylist(db, heading, file);
        lite.push_back(now() - t0);
        if (!done.empty()) fail(done.c_str());
      }
    }
  }
  const std::string mine = vxbench::readfile("ours0.txt");
  if (mine != vxbench::readfile("sqlite0.txt")) fail("the report files of ours and SQLite differ");
  btClose(h);
  dbhandle = 0;
  sqlite3_close(db);
  setplatform(nullptr);
  if (chdir("..") != 0) fail("chdir back");

  line("report " + std::to_string(kRecords) + " companies to a capture file, " +
           std::to_string(mine.size()) + " bytes",
       "", ours, lite);
  std::printf("report %d to file: peak memory %ld KB, grown by %ld KB during the report\n",
              kRecords, after, after - before);
  std::fflush(stdout);
}

// --- the durable add in the program's pattern, against SQLite and the disk ---

constexpr int kDurableAdds = 2000;

void durablebench(const Work& w, const std::string& root) {
  std::vector<CompanyRecord> cs(static_cast<size_t>(std::min(kDurableAdds, kRecords)));
  for (size_t i = 0; i < cs.size(); i++) fillcompany(w.companies[i], int(i), cs[i]);
  const std::string adds = "durable add " + std::to_string(cs.size());
  for (int freq : {5, 20}) {
    std::vector<double> ours, lite, limit, flushes;
    for (int run = 0; run < runs; run++) {
      // The three take turns at going first.
      for (int turn = 0; turn < 3; turn++) {
        const int which = (run + turn) % 3;
        settle(root);
        std::filesystem::create_directories(root);
        const std::string dir = std::filesystem::absolute(root).string();
        if (which == 0) {
          const vxbench::DurableRun r = vxbench::programadds(cs, freq, dir);
          ours.push_back(r.seconds);
          flushes.push_back(r.syncs > 0 ? double(r.flushes) / r.syncs : 0.0);
        } else if (which == 1) {
          if (!oursonly) lite.push_back(vxbench::sqliteadds(cs, freq, dir));
        } else {
          limit.push_back(vxbench::disklimit(cs, freq, dir));
        }
      }
    }
    settle(root);
    const std::string name = adds + ", sync every " + std::to_string(freq);
    line(name + ", program's pattern", "", ours, lite);
    const double o = median(ours), l = median(limit);
    std::printf("%s, against the disk: ours %.4f s, limit %.4f s, ours / limit %.2f\n", name.c_str(),
                o, l, l > 0 ? o / l : 0.0);
    std::printf("%s: flushes per sync %.2f\n", name.c_str(), median(flushes));
    std::fflush(stdout);
  }
}

int main(int argc, char** argv) {
  btUseJournal(true);
  for (int a = 1; a < argc; a++) {
    if (std::strcmp(argv[a], "--ours") == 0) {
      oursonly = true;
      continue;
    }
    if (std::strcmp(argv[a], "--nofsync") == 0) {
      nofsynconly = true;
      continue;
    }
    if (std::strcmp(argv[a], "--spread") == 0) {
      spread = true;
      continue;
    }
    if (std::strcmp(argv[a], "--report") == 0) {
      reportonly = true;
      continue;
    }
    if (std::strcmp(argv[a], "--durable") == 0) {
      durableonly = true;
      continue;
    }
    if (std::strcmp(argv[a], "--runs") == 0 && a + 1 < argc) {
      runs = std::atoi(argv[++a]);
      if (runs < 1 || runs > 9) usage();
      continue;
    }
    char* end = nullptr;
    long n = std::strtol(argv[a], &end, 10);
    if (end == argv[a] || *end != 0 || n < 100 || n > 1000000) usage();
    kRecords = int(n);
    kFinds = int(n);
    kUpdates = int(n / 10);
    kDeletes = int(n / 10);
  }
  // Work beside the program (in the build tree), not in the source tree.
  std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
  if (chdir(self.c_str()) != 0) fail("chdir to the program's directory");
  std::mt19937 rng(1987);
  Work w;
  w.companies = makecompanies(rng, kRecords);
  for (int i = 0; i < kFinds; i++) {
    const std::string& n = w.companies[rng() % kRecords].name;
    std::string p = n.substr(0, 1 + rng() % 12);
    if (rng() % 2) for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
    w.prefixes.push_back(p);
  }
  std::vector<int> idx(kRecords);
  for (int i = 0; i < kRecords; i++) idx[size_t(i)] = i;
  std::shuffle(idx.begin(), idx.end(), rng);
  w.updates.assign(idx.begin(), idx.begin() + kUpdates);
  w.deletes.assign(idx.begin() + kUpdates, idx.begin() + kUpdates + kDeletes);
  for (int i = 0; i < kUpdates; i++)
    w.newproducts.push_back("Changed product " + std::to_string(rng() % 150));

  const std::string root = "vxbench.work";
  settle(root);
  for (bool durable : {false, true}) {
    if (reportonly || durableonly) break;
    if (durable && nofsynconly) break;
    const char* mode = durable ? "fsync" : "nofsync";
    std::vector<Times> ours, lite;
    // The engines take turns at going first, so neither always meets the
    // disk as the other left it.
    for (int run = 0; run < runs; run++) {
      bool oursfirst = (run + (durable ? 1 : 0)) % 2 == 0;
      for (int turn = 0; turn < 2; turn++) {
        bool isours = (turn == 0) == oursfirst;
        if (!isours && oursonly) continue;
        settle(root);
        std::filesystem::create_directories(root);
        if (chdir(root.c_str()) != 0) fail("chdir");
        if (isours)
          ours.push_back(runours(w, durable));
        else
          lite.push_back(runsqlite(w, durable));
        if (chdir("..") != 0) fail("chdir back");
      }
    }
    settle(root);
    auto col = [](const std::vector<Times>& ts, auto field) {
      std::vector<double> v;
      for (const Times& t : ts) v.push_back(field(t));
      return v;
    };
    auto both = [&](const std::string& what, auto field) {
      line(what, mode, col(ours, field), col(lite, field));
    };
    std::string recs = std::to_string(kRecords), finds = std::to_string(kFinds);
    both("add " + recs, [](const Times& t) { return t.add; });
    both("find " + finds + " by name prefix", [](const Times& t) { return t.find; });
    both("walk by name", [](const Times& t) { return t.walk[0]; });
    both("walk by product", [](const Times& t) { return t.walk[1]; });
    both("walk by sic", [](const Times& t) { return t.walk[2]; });
    both("update " + std::to_string(kUpdates) + " products", [](const Times& t) { return t.update; });
    both("delete " + std::to_string(kDeletes), [](const Times& t) { return t.del; });
    long ob = ours.front().bytes, lb = oursonly ? 0 : lite.front().bytes;
    if (oursonly)
      std::printf("file size %s: ours %ld bytes\n", mode, ob);
    else
      std::printf("file size %s: ours %ld bytes, sqlite %ld bytes, ratio %.2f\n", mode, ob, lb,
                  lb > 0 ? double(ob) / double(lb) : 0.0);
    std::fflush(stdout);
  }
  if (!nofsynconly && !reportonly) durablebench(w, root);
  if (durableonly) {
    settle(root);
    return 0;
  }
  if (!nofsynconly && !reportonly) runreopen(rng, root);
  if (!oursonly && !nofsynconly) {
    settle(root);
    std::filesystem::create_directories(root);
    if (chdir(root.c_str()) != 0) fail("chdir");
    reportbench(w);
    if (chdir("..") != 0) fail("chdir back");
  }
  settle(root);
  return 0;
}
