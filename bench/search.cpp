// Search benchmark: F7's search of every field for a text no company holds,
// over 100,000 companies, against SQLite answering the same question with
// LIKE over the same columns in the same run.
//
// Ours is companysearch on the company database as the program opens it
// (journal on): one pass over the record file in large reads.  SQLite holds
// the same texts in four tables (companies with the 14 header fields, and
// the contacts' memos and comments, the calls' messages and the letters'
// memos, each row naming its company) and is asked the cheapest form of
// the question: one scan of each table, "... WHERE col LIKE '%text%' OR
// ... LIMIT 1".  Both run warm (the files were just written and read once),
// the best of five runs each.  SQLite's LIKE ignores the case of A-Z only;
// ours ignores that of the accented letters too, which costs it nothing.
//
//   search not found ("zqxjv") 100000: ours X s, sqlite Y s, ratio R
//   search not found ("senator") 100000: ours X s, sqlite Y s, ratio R
//
// vxbench-search [records]  (100..1000000; default 100000)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "company/companysearch.h"
#include "company/record.h"
#include "platform/scripted.h"
#include "storage/database.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

constexpr const char* kNeedle = "zqxjv";         // in no field
constexpr const char* kCommonNeedle = "senator";  // in no field, its letters in every record
constexpr int kRuns = 5;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "vxbench-search: %s\n", what.c_str());
  std::exit(1);
}

void put(char* slot, size_t size, const std::string& text) { std::snprintf(slot, size, "%s", text.c_str()); }
#define PUT(field, text) put(field, sizeof field, text)

// Company i with every header field filled and some history, as a company
// that has been worked with for a while looks.
CompanyRecord makecompany(int i, std::mt19937& rng) {
  static const char* words[] = {"Acme", "Global", "United", "First", "Pacific", "Northern",
                                "Atlas", "Summit", "Pioneer", "Liberty", "Eagle", "Apex"};
  auto w = [&] { return std::string(words[rng() % 12]); };
  CompanyRecord r;
  companyclear(r);
  PUT(r.name, std::to_string(i) + " " + w() + " " + w());
  PUT(r.address1, std::to_string(rng() % 9000 + 100) + " Main Street");
  PUT(r.address2, "Suite " + std::to_string(rng() % 500));
  PUT(r.city, "Springfield");
  PUT(r.state, "IL");
  PUT(r.zip, std::to_string(60000 + rng() % 999));
  PUT(r.contact, "Pat Jones");
  PUT(r.dear, "Pat");
  PUT(r.title, "Purchasing Manager");
  PUT(r.product, w() + " supplies");
  PUT(r.siccode, std::to_string(2000 + rng() % 50));
  PUT(r.memo, "call back soon about the order");
  PUT(r.phone1, "(217) 555-" + std::to_string(1000 + rng() % 9000));
  PUT(r.phone2, "(217) 555-" + std::to_string(1000 + rng() % 9000));
  for (int k = 0; k < 5; ++k) {
    r.contacts[k].date = static_cast<uint16_t>(46000 + k * 7);
    PUT(r.contacts[k].memo, "visit");
    PUT(r.contacts[k].comment, "bring the new price list and samples");
    r.calls[k].when = (46000u + k) << 16;
    r.calls[k].status = 'o';
    PUT(r.calls[k].message, "spoke about the spring order");
  }
  for (int k = 0; k < 3; ++k) {
    r.letters[k].date = static_cast<uint16_t>(45990 + k);
    r.letters[k].status = 'S';
    PUT(r.letters[k].memo, "price list");
  }
  return r;
}

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) fail(err != nullptr ? err : sql);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  return st;
}

void bindrun(sqlite3_stmt* st, const std::vector<const char*>& values) {
  for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_text(st, int(i + 1), values[i], -1, SQLITE_STATIC);
  if (sqlite3_step(st) != SQLITE_DONE) fail("sqlite insert");
  sqlite3_reset(st);
}

// The peer's tables filled with the same texts.
void loadpeer(sqlite3* db, int n) {
  exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  exec(db,
       "CREATE TABLE companies(id INTEGER PRIMARY KEY, name, address1, address2, city, state, zip, contact,"
       " dear, title, product, siccode, memo, phone1, phone2);"
       "CREATE TABLE contacts(company INTEGER, memo, comment);"
       "CREATE TABLE calls(company INTEGER, message);"
       "CREATE TABLE letters(company INTEGER, memo);");
  exec(db, "BEGIN");
  sqlite3_stmt* co = prepare(db, "INSERT INTO companies VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)");
  sqlite3_stmt* ct = prepare(db, "INSERT INTO contacts VALUES(?1,?2,?3)");
  sqlite3_stmt* ca = prepare(db, "INSERT INTO calls VALUES(?1,?2)");
  sqlite3_stmt* le = prepare(db, "INSERT INTO letters VALUES(?1,?2)");
  std::mt19937 rng(1987);
  for (int i = 0; i < n; ++i) {
    const CompanyRecord r = makecompany(i, rng);
    const std::string id = std::to_string(i + 1);
    bindrun(co, {id.c_str(), r.name, r.address1, r.address2, r.city, r.state, r.zip, r.contact, r.dear, r.title,
                 r.product, r.siccode, r.memo, r.phone1, r.phone2});
    for (const ContactEntry& c : r.contacts)
      if (c.date != 0) bindrun(ct, {id.c_str(), c.memo, c.comment});
    for (const CallEntry& c : r.calls)
      if (c.when != 0) bindrun(ca, {id.c_str(), c.message});
    for (int k = 0; k < kLetterDepth; ++k)
      if (r.letters[k].date != 0) bindrun(le, {id.c_str(), r.letters[k].memo});
  }
  for (sqlite3_stmt* st : {co, ct, ca, le}) sqlite3_finalize(st);
  exec(db, "COMMIT");
}

// Our database with the same companies, written and closed.
void loadours(int n) {
  if (companycreate("veldrix") != 1) fail("companycreate");
  DbHandle h = btOpen("veldrix");
  if (h == 0) fail("btOpen");
  std::mt19937 rng(1987);
  for (int i = 0; i < n; ++i) {
    const CompanyRecord r = makecompany(i, rng);
    if (btAdd(h, &r) != 1) fail("btAdd");
  }
  if (btClose(h) != 1) fail("btClose");
}

template <typename F>
double best(F f) {
  double t = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const double t0 = now();
    f();
    t = std::min(t, now() - t0);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (n < 100 || n > 1000000) fail("records must be 100..1000000");
  ScriptedPlatform plat;
  setplatform(&plat);
  const fs::path work = fs::temp_directory_path() / ("vxbench-search-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path old = fs::current_path();
  fs::current_path(work);

  loadours(n);
  sqlite3* db = nullptr;
  if (sqlite3_open("peer.db", &db) != SQLITE_OK) fail("sqlite open");
  loadpeer(db, n);

  btUseJournal(true);
  DbHandle h = btOpen("veldrix");
  if (h == 0) fail("btOpen");
  CompanyRecord rec;
  if (btFirst(h, &rec) != 1) fail("btFirst");
  sqlite3_stmt* q = prepare(db,
                            "SELECT id FROM companies WHERE name LIKE ?1 OR address1 LIKE ?1 OR address2 LIKE ?1"
                            " OR city LIKE ?1 OR state LIKE ?1 OR zip LIKE ?1 OR contact LIKE ?1 OR dear LIKE ?1"
                            " OR title LIKE ?1 OR product LIKE ?1 OR siccode LIKE ?1 OR memo LIKE ?1"
                            " OR phone1 LIKE ?1 OR phone2 LIKE ?1"
                            " UNION ALL SELECT company FROM contacts WHERE memo LIKE ?1 OR comment LIKE ?1"
                            " UNION ALL SELECT company FROM calls WHERE message LIKE ?1"
                            " UNION ALL SELECT company FROM letters WHERE memo LIKE ?1 LIMIT 1");
  // A word with an uncommon letter, which most records lack, and one whose
  // letters every record holds, so that each record's fields are looked at.
  for (const char* needle : {kNeedle, kCommonNeedle}) {
    int found = -1;
    const double ours = best([&] {
      int field = -1;
      found = companysearch(h, needle, rec, &field);
    });
    if (found != 0) fail(std::string("our search found ") + needle);
    const std::string like = std::string("%") + needle + "%";
    int rows = -1;
    const double peer = best([&] {
      sqlite3_bind_text(q, 1, like.c_str(), -1, SQLITE_STATIC);
      rows = 0;
      while (sqlite3_step(q) == SQLITE_ROW) ++rows;
      sqlite3_reset(q);
    });
    if (rows != 0) fail(std::string("sqlite found ") + needle);
    std::printf("search not found (\"%s\") %d: ours %.4f s, sqlite %.4f s, ratio %.2f\n", needle, n, ours, peer,
                ours / peer);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  btClose(h);
  fs::current_path(old);
  fs::remove_all(work);
  return 0;
}
