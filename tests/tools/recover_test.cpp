// veldrix-admin recover on real files in a temporary directory: files left
// in update by a run that ended without a sync, records that cannot be kept
// (set aside in recovered-rejects.csv), damaged headers, randomly damaged
// databases (never a crash, nothing written outside the directory, and a
// sound result or a plain failure), a recover cut off while it moves the
// files, and links that would lead out of the directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "csv.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/scripted.h"
#include "storage/dbtable.h"
#include "storage/format.h"
#include "tools/recoverfix.h"

namespace fs = std::filesystem;
using namespace vx;
using namespace vxtest;

namespace {

const char* const kDbFiles[] = {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};
constexpr int kRec = int(sizeof(CompanyRecord));

void patch(const char* file, long at, const std::string& bytes) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(at);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// A 16-bit number as the files hold it.
std::string le16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

long blockat(uint32_t n) { return kHeaderSize + long(n - 1) * kRec; }

// Every regular file under dir (relative name -> bytes).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[fs::relative(e.path(), dir).string()] = slurp(e.path());
  return m;
}

std::vector<fs::path> backups() {
  std::vector<fs::path> v;
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().rfind("backup-", 0) == 0) v.push_back(e.path());
  return v;
}

class Recover : public ::testing::Test {
 protected:
  ScriptedPlatform plat;
  TempWorkDir tmp;

  void SetUp() override {
    setplatform(&plat);
    plat.setclock(2026, 12, 22, 10 * 3600 + 15 * 60);
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxrecover"));
    fs::create_directory("db");
    fs::current_path("db");
    ASSERT_NO_FATAL_FAILURE(installhere());
  }
  void TearDown() override {
    btAbandonAll();
    setfilesys(nullptr);
    tmp.leave();
    setplatform(nullptr);
  }

  // Adds n companies "Firm <i>" and syncs; returns the handle, still open.
  DbHandle filled(int n) {
    DbHandle h = btOpen("veldrix");
    EXPECT_GT(h, 0);
    for (int i = 0; i < n; i++)
      EXPECT_EQ(btAdd(h, company("Firm " + std::to_string(i), i % 2 ? "Steel" : "Paper",
                                 std::to_string(3000 + i % 3), uint32_t(i + 1)).data()), 1);
    EXPECT_EQ(btSync(h), 1);
    return h;
  }

  // The database's records, or a failure when it does not open sound.
  std::vector<Rec> opened() {
    DbHandle h = btOpen("veldrix");
    EXPECT_GT(h, 0) << "the database does not open";
    if (h <= 0) return {};
    EXPECT_EQ(btCheck(h), "");
    std::vector<Rec> all = contents(h);
    btClose(h);
    return all;
  }
};

TEST_F(Recover, FilesLeftInUpdateAreRebuiltWithEveryWrittenChange) {
  DbHandle h = filled(20);
  // After the sync: two adds, a changed memo, a delete; then the run ends.
  ASSERT_EQ(btAdd(h, company("Late One", "Tin", "4000", 90).data()), 1);
  ASSERT_EQ(btAdd(h, company("Late Two", "Tin", "4000", 91).data()), 1);
  Rec r = company("Firm 3", "Steel", "3000", 92);
  ASSERT_EQ(btFind(h, company("Firm 3", "", "").data()), 1);
  ASSERT_EQ(btUpdate(h, r.data()), 1);
  ASSERT_EQ(btFind(h, company("Firm 7", "", "").data()), 1);
  ASSERT_EQ(btDelete(h), 1);
  const std::vector<Rec> want = contents(h);
  ASSERT_EQ(want.size(), 21u);
  btAbandonAll();
  ASSERT_EQ(btOpen("veldrix"), 0) << "left in update: refused";
  std::map<std::string, std::string> before;
  for (const char* f : kDbFiles) before[f] = slurp(f);

  ToolResult t = recover(".");
  ASSERT_EQ(t.status, 0) << t.out;
  EXPECT_NE(t.out.find("left in update"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("21 companies kept, 0 set aside"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("the old files are in ./backup-2026-12-22T101500"), std::string::npos) << t.out;
  EXPECT_EQ(opened(), want);
  EXPECT_EQ(check(".").status, 0);
  EXPECT_FALSE(fs::exists("recovered-rejects.csv"));
  EXPECT_FALSE(fs::exists("recover-work"));
  // The originals, byte for byte, in the backup folder.
  ASSERT_EQ(backups().size(), 1u);
  EXPECT_EQ(snapshot(backups()[0]), before);

  // Once more: nothing to do, nothing touched.
  const std::map<std::string, std::string> after = snapshot(".");
  t = recover(".");
  EXPECT_EQ(t.status, 0) << t.out;
  EXPECT_NE(t.out.find("sound (21 companies); nothing to recover"), std::string::npos) << t.out;
  EXPECT_EQ(snapshot("."), after);
}

TEST_F(Recover, RecordsThatCannotBeKeptAreSetAsideInTheRejectsFile) {
  DbHandle h = filled(10);  // records 2..11 hold Firm 0..Firm 9
  ASSERT_EQ(btClose(h), 1);
  patch("veldrix.dt", 89, std::string("\1", 1));  // left in update
  struct Case {
    uint32_t block;
    long at;  // inside the record
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {3, 0, std::string(31, 'X'), "the name text has no terminating zero"},
      {4, 0, std::string(512, '\0'), "no company name"},
      {5, 209, std::string(1, '\0'), "no product"},
      {6, 0, std::string("Firm 0\0", 7), "the name is taken by another record"},
      {7, 331 + 7, std::string(31, 'm'), "the call1_message text has no terminating zero"},
      {8, 329, std::string("\0\x80", 2), "the codes hold bits beyond L"},
  };
  for (const Case& c : cases) patch("veldrix.dt", blockat(c.block) + c.at, c.bytes);
  // A last record cut short by the end of the file.
  const std::string dt = slurp("veldrix.dt");
  writebytes("veldrix.dt", dt + dt.substr(size_t(blockat(2)), 1000));

  ToolResult t = recover(".");
  ASSERT_EQ(t.status, 0) << t.out;
  EXPECT_NE(t.out.find("4 companies kept, 7 set aside in recovered-rejects.csv"), std::string::npos) << t.out;
  std::vector<std::string> kept;
  for (const Rec& r : opened()) kept.push_back(nameof(r));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Firm 0", "Firm 7", "Firm 8", "Firm 9"}));

  std::vector<admin::CsvRow> rows;
  std::string why;
  ASSERT_TRUE(admin::csvparse(slurp("recovered-rejects.csv"), &rows, &why)) << why;
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].fields[0], "backup");
  EXPECT_EQ(rows[0].fields[1], "record");
  EXPECT_EQ(rows[0].fields[2], "reason");
  EXPECT_EQ(rows[0].fields[3], "name");
  std::map<std::string, std::string> reasons;
  for (size_t i = 1; i < rows.size(); i++) {
    EXPECT_EQ(rows[i].fields[0], backups().at(0).filename().string());
    reasons[rows[i].fields[1]] = rows[i].fields[2];
  }
  for (const Case& c : cases)
    EXPECT_NE(reasons[std::to_string(c.block)].find(c.reason), std::string::npos) << c.block << ": " << reasons[std::to_string(c.block)];
  EXPECT_EQ(reasons["12"], "cut short by the end of the file");
  // The taken name's row still shows the company it holds.
  EXPECT_EQ(rows[4].fields[3], "Firm 0");
  EXPECT_EQ(rows[4].fields[3 + 9], "Paper");

  const std::map<std::string, std::string> after = snapshot(".");
  EXPECT_EQ(recover(".").status, 0);
  EXPECT_EQ(snapshot("."), after) << "a second run changes nothing";
}

TEST_F(Recover, DamagedHeadersFallBackOnTheCompanyDefinitions) {
  DbHandle h = filled(12);
  const std::vector<Rec> want = contents(h);
  ASSERT_EQ(btClose(h), 1);
  std::map<std::string, std::string> pristine;
  for (const char* f : kDbFiles) pristine[f] = slurp(f);
  struct Case {
    const char* what;
    void (*damage)();
  };
  const Case cases[] = {
      {"record file header and description junk", [] {
         patch("veldrix.dt", 0, std::string(kHeaderSize + 30, '\x5A'));
       }},
      {"index files missing", [] {
         fs::remove("veldrix.nx0");
         fs::remove("veldrix.nx1");
         fs::remove("veldrix.nx2");
       }},
      {"index headers junk", [] {
         for (const char* f : {"veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) patch(f, 60, std::string(40, '\xEE'));
       }},
      // The key definitions of the description record (bytes 159 on): the
      // files agree with a damaged one, so the storage check finds nothing.
      {"SIC key moved by a byte", [] { patch("veldrix.dt", kHeaderSize + 2 + 4 * 2, le16(companyindex[2].offset + 1)); }},
      {"product key shortened", [] { patch("veldrix.dt", kHeaderSize + 4 + 4 * 1, le16(companyindex[1].length - 5)); }},
      {"name key at the product", [] { patch("veldrix.dt", kHeaderSize + 2, le16(companyindex[1].offset)); }},
      {"two indexes named", [] { patch("veldrix.dt", kHeaderSize, le16(2)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "veldrix.hdr") fs::remove_all(e.path());
    for (const auto& [f, b] : pristine) writebytes(f, b);
    c.damage();
    ToolResult t = recover(".");
    ASSERT_EQ(t.status, 0) << t.out;
    EXPECT_NE(t.out.find("12 companies kept"), std::string::npos) << t.out;
    EXPECT_EQ(opened(), want);
    EXPECT_EQ(check(".").status, 0) << check(".").out;
    // The fresh files carry the company definitions: a name index that
    // takes equal keys (the header page refuses a name on file), and a
    // product index that allows two.
    DbHandle g = btOpen("veldrix");
    ASSERT_GT(g, 0);
    KeyDef defs[kMaxIndexes];
    ASSERT_EQ(btKeyDefs(g, defs), kCompanyIndexes);
    for (int i = 0; i < kCompanyIndexes; ++i) EXPECT_EQ(defs[i].length, companyindex[i].length) << i;
    EXPECT_EQ(btAdd(g, company("firm 1", "Other", "1").data()), 1);
    EXPECT_EQ(btAdd(g, company("Another", "Steel", "3000").data()), 1);
    btClose(g);
  }
}

// A settings file the program cannot read is made anew from the defaults
// of a new installation, with the code and form names it still holds whole;
// the damaged one is kept in the backup folder, and check passes after.
TEST_F(Recover, ASettingsFileThatCannotBeReadIsRebuilt) {
  DbHandle h = filled(5);
  ASSERT_EQ(btClose(h), 1);
  SettingsHeader named;
  settingsdefaults(named);
  std::strcpy(named.codenames[0], "Buyers");
  std::strcpy(named.codenames[1], "Agents");
  std::strcpy(named.formnames[0], "Price list");
  std::strcpy(named.defzip, "12345");
  named.bells = 0;
  const std::string whole(reinterpret_cast<const char*>(&named), sizeof named);
  std::string nozero = whole;
  nozero.replace(offsetof(SettingsHeader, codenames), 13, std::string(13, 'X'));
  std::string version = whole;
  version[0] = '\x0A';  // 4362
  // Stray bytes that end in a zero, as random damage leaves them; an
  // accented name beside them is kept.
  std::string stray = version;
  stray.replace(offsetof(SettingsHeader, codenames), 4, std::string("\xF2\x90N\0", 4));
  stray.replace(offsetof(SettingsHeader, codenames) + sizeof named.codenames[0], 7, std::string("K\x84ufer\0", 7));
  struct Case {
    const char* what;
    std::string bytes;  // "" for no file at all
    const char* says;
    std::vector<std::string> codes;  // A and B afterwards
    std::string form1;
  } cases[] = {
      {"missing", "", "veldrix.hdr: missing: rebuilt", {"", ""}, ""},
      {"cut to 559 bytes", whole.substr(0, 559), "veldrix.hdr: 559 bytes, the settings block needs 560: rebuilt",
       {"Buyers", "Agents"}, "Price list"},
      {"cut inside the form names", whole.substr(0, 380), "keeping 2 code and form names", {"Buyers", "Agents"}, ""},
      {"of another version", version, "veldrix.hdr: version 4362, this system reads version 4363: rebuilt",
       {"Buyers", "Agents"}, "Price list"},
      {"a name of stray bytes", stray, "keeping 2 code and form names", {"", "K\x84ufer"}, "Price list"},
      {"a code name without its zero", nozero.substr(0, 100 + 459), "keeping 2 code and form names", {"", "Agents"},
       "Price list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename().string().rfind("backup-", 0) == 0) fs::remove_all(e.path());
    fs::remove("veldrix.hdr");
    if (!c.bytes.empty()) writebytes("veldrix.hdr", c.bytes);
    ASSERT_NE(check(".").status, 0) << "check sees the damage";
    ToolResult t = recover(".");
    ASSERT_EQ(t.status, 0) << t.out;
    EXPECT_NE(t.out.find(c.says), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("the company database is sound (5 companies)"), std::string::npos) << t.out;
    EXPECT_EQ(check(".").status, 0) << check(".").out;
    SettingsHeader got;
    ASSERT_EQ(settingsload("veldrix.hdr", &got), 1);
    SettingsHeader want;
    settingsdefaults(want);
    std::strcpy(want.codenames[0], c.codes[0].c_str());
    std::strcpy(want.codenames[1], c.codes[1].c_str());
    std::strcpy(want.formnames[0], c.form1.c_str());
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "the defaults and the names that could be read";
    if (c.bytes.empty()) {
      EXPECT_TRUE(backups().empty()) << "nothing to keep";
    } else {
      ASSERT_EQ(backups().size(), 1u);
      EXPECT_EQ(slurp(backups()[0] / "veldrix.hdr"), c.bytes) << "the damaged file, kept as it was";
      EXPECT_NE(t.out.find("the old veldrix.hdr is in ./" + backups()[0].filename().string()), std::string::npos)
          << t.out;
    }
    t = recover(".");
    EXPECT_NE(t.out.find("nothing to recover"), std::string::npos) << t.out;
  }
  // Through a link to a settings file kept elsewhere: the file it leads
  // to is rebuilt, the link stays.
  fs::remove("veldrix.hdr");
  fs::create_directory("../shared");
  writebytes("../shared/veldrix.hdr", whole.substr(0, 200));
  fs::create_symlink("../shared/veldrix.hdr", "veldrix.hdr");
  ToolResult t = recover(".");
  ASSERT_EQ(t.status, 0) << t.out;
  EXPECT_TRUE(fs::is_symlink("veldrix.hdr"));
  EXPECT_EQ(fs::file_size("../shared/veldrix.hdr"), sizeof(SettingsHeader));
  EXPECT_EQ(check(".").status, 0);
}

// Records every path the file layer is asked to open, rename or remove.
class WatchFs : public ForwardFileSys {
 public:
  explicit WatchFs(FileSys& base) : ForwardFileSys(base) {}
  std::vector<std::string> paths;
  int open(const char* p, bool create) override {
    paths.push_back(p);
    return base_.open(p, create);
  }
  int remove(const char* p) override {
    paths.push_back(p);
    return base_.remove(p);
  }
  int rename(const char* from, const char* to) override {
    paths.push_back(from);
    paths.push_back(to);
    return base_.rename(from, to);
  }
};

// A path the tool (working in the database directory) may write to.
bool inside(const std::string& p) {
  fs::path q(p);
  if (q.is_absolute()) return false;
  for (const auto& part : q)
    if (part == "..") return false;
  return true;
}

TEST_F(Recover, RandomlyDamagedDatabasesNeverEscapeTheDirectory) {
  DbHandle h = filled(60);
  for (int i = 0; i < 60; i += 7) {
    ASSERT_EQ(btFind(h, company("Firm " + std::to_string(i), "", "").data()), 1);
    ASSERT_EQ(btDelete(h), 1);
  }
  ASSERT_EQ(btClose(h), 1);
  std::map<std::string, std::string> pristine;
  for (const char* f : kDbFiles) pristine[f] = slurp(f);
  writebytes("../outside.txt", "not to be touched");
  PosixFileSys posix;
  const uint32_t seed = 0xDA3A6E;
  std::mt19937 rng(seed);
  auto pick = [&rng](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
  int sound = 0, failed = 0, rejected = 0;
  const int rounds = 80;
  for (int round = 0; round < rounds; round++) {
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "veldrix.hdr") fs::remove_all(e.path());
    for (const auto& [f, b] : pristine) writebytes(f, b);
    std::string trace = "seed " + std::to_string(seed) + " round " + std::to_string(round);
    for (int d = 0, n = 1 + int(pick(3)); d < n; d++) {
      const char* f = kDbFiles[pick(5) < 2 ? 0 : 1 + pick(3)];
      std::string b = fs::exists(f) ? slurp(f) : pristine[f];
      switch (pick(6)) {
        case 0:  // bytes flipped anywhere
          for (int k = 0, m = 1 + int(pick(12)); k < m && !b.empty(); k++) b[pick(b.size())] ^= char(1 + pick(255));
          trace += std::string("\n  ") + f + ": bytes flipped";
          break;
        case 1:  // the header overwritten
          for (size_t k = 65; k < size_t(kHeaderSize) && k < b.size(); k++)
            if (pick(3) == 0) b[k] = char(rng());
          trace += std::string("\n  ") + f + ": header junk";
          break;
        case 2:
          b.resize(pick(b.size()));
          trace += std::string("\n  ") + f + ": cut to " + std::to_string(b.size());
          break;
        case 3:
          for (size_t k = 0, m = 1 + pick(3 * kRec); k < m; k++) b.push_back(char(pick(2) ? rng() : 0));
          trace += std::string("\n  ") + f + ": grown";
          break;
        case 4:
          if (b.size() > size_t(kHeaderSize) + 2 * kRec) {
            size_t from = pick(b.size() - kRec), to = pick(b.size() - kRec);
            b.replace(to, size_t(kRec), b.substr(from, size_t(kRec)));
          }
          trace += std::string("\n  ") + f + ": a record-sized span copied";
          break;
        default:
          fs::remove(f);
          b.clear();
          trace += std::string("\n  ") + f + ": removed";
          break;
      }
      if (!b.empty() || fs::exists(f)) writebytes(f, b);
      // Mostly left in update, as a crash leaves it.
      if (fs::exists(f) && b.size() > 90 && pick(3) != 0) patch(f, 89, std::string("\1", 1));
    }
    SCOPED_TRACE(trace);
    WatchFs watch(posix);
    setfilesys(&watch);
    ToolResult t = recover(".");
    setfilesys(nullptr);
    ASSERT_TRUE(t.status == 0 || t.status == 1) << t.out;
    for (const std::string& p : watch.paths) ASSERT_TRUE(inside(p)) << "wrote to " << p;
    ASSERT_EQ(slurp("../outside.txt"), "not to be touched");
    for (const auto& e : fs::directory_iterator(".."))
      ASSERT_TRUE(e.path().filename() == "db" || e.path().filename() == "outside.txt") << e.path();
    if (t.status == 0) {
      ++sound;
      ToolResult c = check(".");
      ASSERT_EQ(c.status, 0) << t.out << c.out;
      if (fs::exists("recovered-rejects.csv")) ++rejected;
    } else {
      ++failed;
      // A plain line on what could not be saved; the files as they were.
      ASSERT_NE(t.out.find("could not"), std::string::npos) << t.out;
      ASSERT_FALSE(fs::exists("recover-work"));
    }
  }
  // Most damage is rebuilt; a record file removed or cut into its header
  // cannot be.
  EXPECT_GT(sound, rounds / 2);
  std::printf("damaged databases: %d rebuilt or sound (%d with records set aside), %d refused\n", sound,
              rejected, failed);
}

// Fails the n-th rename (counting from 1) and every one after it, as a run
// cut off at that point would leave things.
class RenameStop : public ForwardFileSys {
 public:
  RenameStop(FileSys& base, int n) : ForwardFileSys(base), n_(n) {}
  int renames = 0;
  int rename(const char* from, const char* to) override {
    if (++renames >= n_) {
      errnum = 5;
      return -1;
    }
    return base_.rename(from, to);
  }

 private:
  int n_;
};

TEST_F(Recover, ARecoverCutOffWhileMovingIsFinishedByTheNext) {
  DbHandle h = filled(8);
  ASSERT_EQ(btAdd(h, company("Unsynced", "Tin", "1", 50).data()), 1);
  const std::vector<Rec> want = contents(h);
  btAbandonAll();
  std::map<std::string, std::string> crashed;
  for (const char* f : kDbFiles) crashed[f] = slurp(f);
  PosixFileSys posix;
  for (int n = 1;; n++) {
    SCOPED_TRACE("rename " + std::to_string(n));
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "veldrix.hdr") fs::remove_all(e.path());
    for (const auto& [f, b] : crashed) writebytes(f, b);
    RenameStop stop(posix, n);
    setfilesys(&stop);
    ToolResult t = recover(".");
    setfilesys(nullptr);
    if (t.status == 0) {
      EXPECT_GT(n, 4) << "the four new files are renamed into place (the old ones are linked)";
      break;
    }
    // A stop where every old file could still be put back leaves the
    // files as they were; one where the putting back failed too is a
    // recover cut off, which the next one finishes.
    const bool asbefore = t.out.find("are as they were") != std::string::npos;
    if (asbefore) {
      std::map<std::string, std::string> now;
      for (const char* f : kDbFiles) now[f] = slurp(f);
      EXPECT_EQ(now, crashed) << t.out;
      EXPECT_FALSE(fs::exists("recover-work"));
      EXPECT_TRUE(backups().empty());
    } else {
      EXPECT_NE(t.out.find("run \"veldrix-admin recover\" again"), std::string::npos) << t.out;
    }
    t = recover(".");
    ASSERT_EQ(t.status, 0) << t.out;
    if (!asbefore) {
      EXPECT_NE(t.out.find("finished the recover that was cut off"), std::string::npos) << t.out;
    }
    EXPECT_EQ(opened(), want);
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(snapshot(backups()[0]), crashed);
    EXPECT_FALSE(fs::exists("recover-work"));
    if (HasFailure()) return;
  }
}

TEST_F(Recover, LinksLeadingOutOfTheDirectoryAreRefused) {
  DbHandle h = filled(3);
  ASSERT_EQ(btAdd(h, company("Unsynced", "Tin", "1", 50).data()), 1);
  btAbandonAll();
  writebytes("../outside.txt", "not to be touched");
  patch("veldrix.dt", blockat(3), std::string(31, 'X'));  // a reject to write
  struct Case {
    const char* link;
    const char* says;
  };
  for (const Case& c : {Case{"recovered-rejects.csv", "is a link"}, Case{"recover-work", "is not a folder"}}) {
    SCOPED_TRACE(c.link);
    fs::create_symlink("../outside.txt", c.link);
    ToolResult t = recover(".");
    EXPECT_EQ(t.status, 1) << t.out;
    EXPECT_NE(t.out.find(c.says), std::string::npos) << t.out;
    EXPECT_EQ(slurp("../outside.txt"), "not to be touched");
    EXPECT_EQ(btOpen("veldrix"), 0) << "still as it was";
    fs::remove(c.link);
  }
  EXPECT_EQ(recover(".").status, 0);
}

// A list of moves left by a cut-off run names only the database's files;
// one that names another path is refused and moves nothing.
TEST_F(Recover, AListOfMovesNamingOtherPathsIsRefused) {
  DbHandle h = filled(3);
  btAbandonAll();
  (void)h;
  writebytes("../outside.txt", "not to be touched");
  fs::create_directory("recover-work");
  writebytes("recover-work/ready", "backup-2026-12-22T101500\n../outside.txt\n");
  ToolResult t = recover(".");
  EXPECT_EQ(t.status, 1) << t.out;
  EXPECT_NE(t.out.find("is not one this tool wrote"), std::string::npos) << t.out;
  EXPECT_EQ(slurp("../outside.txt"), "not to be touched");
  EXPECT_TRUE(fs::exists("veldrix.dt"));
}

}  // namespace
