// veldrix-admin run as the built binary in temporary directories: init,
// init refused over existing files, init --demo, check on sound and on
// damaged files, and the usage lines.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "admin.h"
#include "common/admintool.h"
#include "common/tempdir.h"
#include "interchange.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "dates/dates.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace fs = std::filesystem;
using vxtest::adminbinary;
using vxtest::runadmin;
using vxtest::slurp;
using vxtest::Streams;
using vxtest::ToolRun;

namespace vx {
namespace {

class Admin : public ::testing::Test {
 protected:
  void SetUp() override {
    setplatform(&plat_);
    ASSERT_NO_FATAL_FAILURE(tmpdir_.make("vxadm"));
    tmp_ = tmpdir_.path();
    bin_ = adminbinary();
    ASSERT_TRUE(fs::exists(bin_)) << "build veldrix-admin first";
    dir_ = tmp_ / "db";
  }

  // Runs the tool (or bin) with args (already quoted as needed) from the
  // temp dir.
  ToolRun run(const std::string& args, const fs::path& bin = {}) {
    return runadmin(tmp_, args, Streams::Apart, bin);
  }
  std::string base() const { return (dir_ / "veldrix").string(); }

  ScriptedPlatform plat_;
  vxtest::TempDir tmpdir_;
  fs::path tmp_, bin_, dir_;
};

const char* const kFive[] = {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};

TEST_F(Admin, InitMakesAnEmptyInstallation) {
  ToolRun r = run("init db");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Where it is, as a full path, whatever way the directory was named.
  EXPECT_NE(r.out.find(" in " + fs::canonical(dir_).string() + "\n"), std::string::npos) << r.out;
  for (const char* f : kFive) EXPECT_TRUE(fs::is_regular_file(dir_ / f)) << f;
  // Plain starting templates: the label and forms 1 to 5 print at once.
  for (const char* t : {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5"})
    EXPECT_EQ(slurp(dir_ / t), slurp(fs::path(VX_SOURCE_DIR) / "data" / "templates" / "plain" / t)) << t;
  EXPECT_NE(slurp(dir_ / "veldrix.1"), slurp(fs::path(VX_SOURCE_DIR) / "data" / "templates" / "veldrix.1"))
      << "the samples only come with --demo";

  const std::string hdr = slurp(dir_ / "veldrix.hdr");
  ASSERT_EQ(hdr.size(), 560u);
  SettingsHeader s;
  std::memcpy(&s, hdr.data(), sizeof s);
  EXPECT_EQ(+s.version, 4363);
  EXPECT_EQ(+s.added, 0u);
  EXPECT_EQ(+s.changed, 0u);
  SettingsHeader want;
  settingsdefaults(want);
  EXPECT_EQ(std::memcmp(&s, &want, sizeof s), 0) << "the defaults of a new installation";

  DbHandle h = btOpen(base().c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(btCount(h), 0);
  KeyDef defs[kMaxIndexes];
  ASSERT_EQ(btKeyDefs(h, defs), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(defs[i].offset, companyindex[i].offset) << i;
    EXPECT_EQ(defs[i].length, companyindex[i].length) << i;
  }
  btClose(h);

  const fs::path help = fs::path(VX_BINARY_DIR) / "veldrx10.hlp";
  if (fs::exists(help)) {
    EXPECT_EQ(slurp(dir_ / "veldrx10.hlp"), slurp(help));
  } else {
    EXPECT_NE(r.err.find("warning"), std::string::npos);
  }

  ToolRun c = run("check db");
  EXPECT_EQ(c.status, 0) << c.out << c.err;
  EXPECT_NE(c.out.find("0 companies, 3 indexes, sound"), std::string::npos) << c.out;
}

TEST_F(Admin, InitTouchesNoExistingFile) {
  ASSERT_EQ(run("init db").status, 0);
  std::vector<std::string> before;
  for (const char* f : kFive) before.push_back(slurp(dir_ / f));
  ToolRun r = run("init db");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("veldrix.hdr"), std::string::npos) << r.err;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(slurp(dir_ / kFive[i]), before[i]) << kFive[i];

  // One stray file of the five is enough to refuse, and nothing is made.
  fs::create_directories(tmp_ / "other");
  std::ofstream(tmp_ / "other" / "veldrix.nx1") << "mine";
  r = run("init --demo other");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("veldrix.nx1"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(tmp_ / "other" / "veldrix.nx1"), "mine");
  for (const char* f : {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.lbl"})
    EXPECT_FALSE(fs::exists(tmp_ / "other" / f)) << f;

  // A template of the operator's own is kept; the missing ones are added.
  fs::create_directories(tmp_ / "mine");
  std::ofstream(tmp_ / "mine" / "veldrix.2") << "Dear *de,\n";
  r = run("init --demo mine");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(tmp_ / "mine" / "veldrix.2"), "Dear *de,\n");
  EXPECT_NE(r.out.find("kept the existing veldrix.2"), std::string::npos) << r.out;
  EXPECT_EQ(slurp(tmp_ / "mine" / "veldrix.3"),
            slurp(fs::path(VX_SOURCE_DIR) / "data" / "templates" / "veldrix.3"));
}

TEST_F(Admin, DemoFillsCompaniesAroundToday) {
  ToolRun r = run("init --demo db");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" in " + fs::canonical(dir_).string() + "\n"), std::string::npos) << r.out;

  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  const long t = datemake(tm.tm_year, tm.tm_mon + 1, tm.tm_mday);
  // The stamp of this moment: every stamp the demonstration made is before it.
  const uint32_t nowstamp = uint32_t(t) << 16 | uint32_t((tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 2);

  DbHandle h = btOpen(base().c_str());
  ASSERT_GT(h, 0);
  const int32_t n = btCount(h);
  EXPECT_GE(n, 25);
  EXPECT_LE(n, 40);
  int withcontacttoday = 0, withcalls = 0, withletters = 0, shareproduct = 0;
  std::set<long> months;  // months (from today's) that hold a contact, call or letter
  auto monthof = [&](long d) {
    DateParts a, b;
    datesplit(static_cast<DayNumber>(d), a);
    datesplit(static_cast<DayNumber>(t), b);
    return (a.year - b.year) * 12L + a.month - b.month;
  };
  std::string lastproduct;
  btSetIndex(h, IX_PRODUCT);  // no current record yet, so it reports 0
  // Walk the product index as a report does: stop when btNext cannot move.
  std::vector<CompanyRecord> all;
  CompanyRecord walk;
  if (btFirst(h, &walk) == 1) {
    all.push_back(walk);
    while (btNext(h, &walk) == 1 && btStatus() != BT_AT_LAST) all.push_back(walk);
  }
  EXPECT_EQ(static_cast<int32_t>(all.size()), n);
  for (const CompanyRecord& c : all) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.name[0], 0);
    EXPECT_NE(c.product[0], 0);
    EXPECT_EQ(c.codes & 0xF000, 0);
    if (lastproduct == c.product) ++shareproduct;
    const uint32_t added = c.added, changed = c.changed;
    EXPECT_NE(added, 0u);
    EXPECT_LE(added, changed);
    EXPECT_LE(changed, nowstamp) << "changed after the moment of init";
    lastproduct = c.product;
    // Stacks: newest first, empty entries only after the last one.
    bool ended = false;
    for (int i = 0; i < kCallDepth; ++i) {
      const uint32_t w = c.calls[i].when;
      if (w == 0) { ended = true; continue; }
      EXPECT_FALSE(ended) << "call " << i;
      // The months before today, as far back as the six-month calendar.
      EXPECT_LE(long(w >> 16), t) << "call " << i;
      EXPECT_LE(t - long(w >> 16), 125) << "call " << i;
      EXPECT_LE(w, nowstamp) << "call " << i << " is still to come";
      if (i > 0) {
        EXPECT_LE(w, +c.calls[i - 1].when);
      }
      if (i == 0) ++withcalls;
      months.insert(monthof(long(w >> 16)));
    }
    ended = false;
    for (int i = 0; i < kLetterDepth; ++i) {
      const uint16_t d = c.letters[i].date;
      if (d == 0) { ended = true; continue; }
      EXPECT_FALSE(ended) << "letter " << i;
      EXPECT_TRUE(c.letters[i].status == 'S' || c.letters[i].status == 'R');
      EXPECT_LE(long(d), t);
      EXPECT_LE(t - long(d), 125);
      if (i > 0) {
        EXPECT_LE(d, +c.letters[i - 1].date);
      }
      if (i == 0) ++withletters;
      months.insert(monthof(d));
    }
    ended = false;
    for (int i = 0; i < kContactCount; ++i) {
      const uint16_t d = c.contacts[i].date;
      if (d == 0) { ended = true; continue; }
      EXPECT_FALSE(ended) << "contact " << i;
      EXPECT_NE(c.contacts[i].memo[0], 0);
      EXPECT_LE(t - long(d), 125);
      EXPECT_LE(long(d) - t, 62);
      if (i > 0) {
        EXPECT_GE(d, +c.contacts[i - 1].date);
      }
      if (std::labs(long(d) - t) <= 1) ++withcontacttoday;
      months.insert(monthof(d));
    }
  }
  EXPECT_GT(withcontacttoday, 0);
  EXPECT_GT(withcalls, n / 2);
  EXPECT_GT(withletters, n / 2);
  EXPECT_GT(shareproduct, 0) << "some companies share a product";
  // Every month of the six-month calendar around today has history in it.
  for (long m = -3; m <= 1; ++m) EXPECT_EQ(months.count(m), 1u) << "month " << m;
  EXPECT_EQ(btCheck(h), "");
  btClose(h);

  // The codes and forms are named; the templates are the shipped samples.
  const std::string hdr = slurp(dir_ / "veldrix.hdr");
  ASSERT_EQ(hdr.size(), 560u);
  std::memcpy(&settings, hdr.data(), sizeof settings);
  // Saved once, so the codes screen tells when, not "BEING ADDED".
  const uint32_t hdradded = settings.added, hdrchanged = settings.changed;
  EXPECT_NE(hdradded, 0u);
  EXPECT_EQ(hdrchanged, hdradded);
  EXPECT_LE(hdrchanged, nowstamp);
  EXPECT_GE(hdrchanged >> 16, uint32_t(t - 1));
  for (int i = 0; i < 12; ++i) EXPECT_NE(codename(i), "") << i;
  for (int i = 12; i < 15; ++i) EXPECT_EQ(codename(i), "") << i;
  for (int f = 1; f <= 5; ++f) EXPECT_NE(formname(f), "") << f;
  for (const char* t : {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5"})
    EXPECT_EQ(slurp(dir_ / t), slurp(fs::path(VX_SOURCE_DIR) / "data" / "templates" / t)) << t;

  ToolRun checked = run("check db");
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// demofill on the scripted clock, at moments where the demonstration's
// usual times of day (calls from 9:00, changes from 15:00) are still to
// come: every stamp is moved before the moment, and the settings are
// stamped with it.
TEST_F(Admin, DemoStampsLieBeforeTheMomentOfInit) {
  for (long seconds : {10L, 8 * 3600L + 14 * 60, 23 * 3600L + 59 * 60 + 58}) {
    SCOPED_TRACE(seconds);
    plat_.setclock(2026, 12, 22, seconds);
    settoday(".");
    const Stamp now = datetimenow();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(companycreate(base().c_str()), 1);
    DbHandle h = btOpen(base().c_str());
    ASSERT_GT(h, 0);
    SettingsHeader s;
    settingsdefaults(s);
    ASSERT_GT(admin::demofill(h, s), 0);
    const uint32_t hdradded = s.added, hdrchanged = s.changed;
    EXPECT_EQ(hdrchanged, now);
    EXPECT_EQ(hdradded, now);
    CompanyRecord c;
    int stamps = 0;
    for (int ok = btFirst(h, &c); ok == 1; ok = btNext(h, &c) == 1 && btStatus() != BT_AT_LAST) {
      const uint32_t added = c.added, changed = c.changed;
      EXPECT_LT(added, now) << c.name;
      EXPECT_LT(changed, now) << c.name;
      EXPECT_GE(changed >> 16, (now >> 16) - 21) << c.name;
      for (const CallEntry& e : c.calls) {
        const uint32_t when = e.when;
        if (when != 0) {
          EXPECT_LT(when, now) << c.name;
        }
      }
      stamps += 2;
    }
    EXPECT_GE(stamps, 50);
    EXPECT_EQ(btCheck(h), "");
    btClose(h);
  }
}

TEST_F(Admin, CheckFindsDamage) {
  ASSERT_EQ(run("init --demo db").status, 0);
  const fs::path pristine = tmp_ / "pristine";
  fs::copy(dir_, pristine);

  auto patch = [](const fs::path& p, long offset, const std::string& bytes) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const char* says;  // part of the report
  } cases[] = {
      {"a name changed behind the index's back",
       [&](const fs::path& d) { patch(d / "veldrix.dt", 157 + 2103 * 3, "Zzzz"); }, "veldrix"},
      {"index file cut short",
       [](const fs::path& d) { fs::resize_file(d / "veldrix.nx1", fs::file_size(d / "veldrix.nx1") / 2); },
       "veldrix"},
      {"update flag left set",
       [&](const fs::path& d) { patch(d / "veldrix.nx0", 89, std::string("\1\0", 2)); }, "unsynced"},
      {"index file missing", [](const fs::path& d) { fs::remove(d / "veldrix.nx2"); }, "veldrix.nx2: missing"},
      {"settings of another version",
       [&](const fs::path& d) { patch(d / "veldrix.hdr", 0, std::string("\x0A\x11", 2)); }, "version 4362"},
      {"settings file cut short",
       [](const fs::path& d) { fs::resize_file(d / "veldrix.hdr", 559); }, "559 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::copy(pristine, dir_);
    c.damage(dir_);
    ToolRun r = run("check db");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("all files sound"), std::string::npos) << r.out;
  }
}

// Every command line that is answered before a command runs: the status,
// the first line of standard output and of standard error, and the usage
// line that follows a wrong use.
TEST_F(Admin, TheCommandLineIsAnsweredInOneForm) {
  struct Case {
    const char* args;
    int status;
    const char* out;    // the first line of standard output ("" none)
    const char* err;    // the first line of standard error ("" none)
    const char* usage;  // a line that must follow on standard error, or nullptr
  } cases[] = {
      {"", 2, "", "veldrix-admin: no command given", "usage: veldrix-admin init [--demo] [DIR]"},
      {"frobnicate", 2, "", "veldrix-admin: unknown command 'frobnicate'", "usage: veldrix-admin init [--demo] [DIR]"},
      {"help", 0, "usage: veldrix-admin init [--demo] [DIR]", "", nullptr},
      {"--help", 0, "usage: veldrix-admin init [--demo] [DIR]", "", nullptr},
      {"-h", 0, "usage: veldrix-admin init [--demo] [DIR]", "", nullptr},
      {"help find", 0, "usage: veldrix-admin find TEXT [DIR]", "", nullptr},
      {"help -h", 0, "usage: veldrix-admin init [--demo] [DIR]", "", nullptr},
      {"help bogus", 2, "", "veldrix-admin help: unknown command 'bogus'", "usage: veldrix-admin init [--demo] [DIR]"},
      // -h and --help of every command, wherever they stand.
      {"init -h", 0, "usage: veldrix-admin init [--demo] [DIR]", "", nullptr},
      {"check --help", 0, "usage: veldrix-admin check [DIR]", "", nullptr},
      {"reindex db -h", 0, "usage: veldrix-admin reindex [DIR]", "", nullptr},
      {"recover --bogus --help", 0, "usage: veldrix-admin recover [DIR]", "", nullptr},
      {"export -h", 0, "usage: veldrix-admin export --csv [--bom] [--raw] | --vcard | --vcard3 | --vdir FOLDER | --ics [--all] [DIR]", "", nullptr},
      {"import --help", 0, "usage: veldrix-admin import --csv|--vcard|--vdir FILE [--product TEXT] [--dry-run] [DIR]", "", nullptr},
      {"find -h", 0, "usage: veldrix-admin find TEXT [DIR]", "", nullptr},
      // The same unknown option, the same form for every command.
      {"init -x", 2, "", "veldrix-admin init: unknown option '-x'", "usage: veldrix-admin init [--demo] [DIR]"},
      {"check -x", 2, "", "veldrix-admin check: unknown option '-x'", "usage: veldrix-admin check [DIR]"},
      {"reindex -x", 2, "", "veldrix-admin reindex: unknown option '-x'", "usage: veldrix-admin reindex [DIR]"},
      {"recover -x", 2, "", "veldrix-admin recover: unknown option '-x'", "usage: veldrix-admin recover [DIR]"},
      {"export -x", 2, "", "veldrix-admin export: unknown option '-x'",
       "usage: veldrix-admin export --csv [--bom] [--raw] | --vcard | --vcard3 | --vdir FOLDER | --ics [--all] [DIR]"},
      {"import -x", 2, "", "veldrix-admin import: unknown option '-x'", "usage: veldrix-admin import --csv|--vcard|--vdir FILE [--product TEXT] [--dry-run] [DIR]"},
      {"find -x", 2, "", "veldrix-admin find: unknown option '-x'", "usage: veldrix-admin find TEXT [DIR]"},
      {"export --csv=1 db", 2, "", "veldrix-admin export: --csv takes no value", "usage: veldrix-admin export"},
      // Words: too many, too few, empty; an option twice.
      {"init a b", 2, "", "veldrix-admin init: too many arguments", "usage: veldrix-admin init [--demo] [DIR]"},
      {"init ''", 2, "", "veldrix-admin init: an empty DIR", "usage: veldrix-admin init [--demo] [DIR]"},
      {"init --demo --demo a", 2, "", "veldrix-admin init: --demo given twice", "usage: veldrix-admin init"},
      {"check a b", 2, "", "veldrix-admin check: too many arguments", "usage: veldrix-admin check [DIR]"},
      {"reindex a b", 2, "", "veldrix-admin reindex: too many arguments", "usage: veldrix-admin reindex [DIR]"},
      {"recover a b", 2, "", "veldrix-admin recover: too many arguments", "usage: veldrix-admin recover [DIR]"},
      {"find", 2, "", "veldrix-admin find: TEXT is missing", "usage: veldrix-admin find TEXT [DIR]"},
      {"find a b c", 2, "", "veldrix-admin find: too many arguments", "usage: veldrix-admin find TEXT [DIR]"},
      {"import --csv", 2, "", "veldrix-admin import: FILE is missing", "usage: veldrix-admin import"},
      {"import in.csv db", 2, "", "veldrix-admin import: needs --csv, --vcard or --vdir",
       "usage: veldrix-admin import"},
      // What only the command can see, in the same form.
      {"export db", 2, "", "veldrix-admin export: needs --csv, --vcard, --vcard3, --vdir or --ics", "usage: veldrix-admin export"},
      {"export --csv --vcard db", 2, "", "veldrix-admin export: one format only", "usage: veldrix-admin export"},
      {"export --vcard --bom db", 2, "", "veldrix-admin export: --bom goes with --csv only",
       "usage: veldrix-admin export"},
      // A folder that cannot be entered is a failure, not a wrong use.
      {"check nowhere", 1, "", "veldrix-admin check: cannot enter nowhere: No such file or directory", nullptr},
      {"recover nowhere", 1, "", "veldrix-admin recover: cannot enter nowhere: No such file or directory", nullptr},
      {"find -- -x nowhere", 1, "", "veldrix-admin find: cannot enter nowhere: No such file or directory", nullptr},
  };
  for (const auto& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.out) << c.args << ": " << r.out;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << c.args << ": " << r.err;
    if (c.usage != nullptr) {
      const size_t nl = r.err.find('\n');
      EXPECT_EQ(r.err.substr(nl + 1).rfind(c.usage, 0), 0u) << c.args << ": " << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(tmp_ / "a")) << "a refused init made nothing";
  // The whole text names every command; a command's help is its own part.
  const std::string all = run("help").out;
  for (const char* cmd : {"init", "check", "reindex", "recover", "export", "import", "find"})
    EXPECT_NE(all.find(std::string("usage: veldrix-admin ") + cmd), std::string::npos) << cmd;
  const std::string one = run("check -h").out;
  EXPECT_NE(one.find("only when they are sound"), std::string::npos) << one;
  EXPECT_EQ(one.find("usage: veldrix-admin init"), std::string::npos) << one;
}

// --- reindex ----------------------------------------------------------------

// An installation whose database was made with the older name index (20
// bytes, no duplicates), holding the demonstration companies and one of
// two universities whose names agree in their first 20 characters.
class Reindex : public Admin {
 protected:
  void SetUp() override {
    Admin::SetUp();
    fs::create_directories(dir_);
    settoday(".");
    ASSERT_EQ(companycreate(base().c_str(), companyindexold), 1);
    DbHandle h = btOpen(base().c_str());
    ASSERT_GT(h, 0);
    SettingsHeader s;
    settingsdefaults(s);
    ASSERT_GT(admin::demofill(h, s), 0);
    ASSERT_EQ(btAdd(h, &berkeley_), 1);
    ASSERT_EQ(btAdd(h, &davis_), 0) << "the older index cannot hold both";
    // A deleted company leaves a free block that the rebuild passes over.
    CompanyRecord r;
    ASSERT_EQ(btFirst(h, &r), 1);
    gone_ = r.name;
    ASSERT_EQ(btDelete(h), 1);
    ASSERT_TRUE(admin::eachcompany(h, [&](const CompanyRecord& c) { names_.push_back(c.name); }));
    ASSERT_EQ(btClose(h), 1);
    ASSERT_EQ(settingscreate((dir_ / "veldrix.hdr").c_str(), s), 1);
  }

  static CompanyRecord university(const char* name) {
    CompanyRecord r;
    companyclear(r);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.product, sizeof r.product, "Teaching");
    return r;
  }
  // The files of the database: a digest of each one's bytes ("" missing).
  std::vector<std::string> files(const fs::path& d) const {
    std::vector<std::string> v;
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) {
      const std::string bytes = slurp(d / f);
      v.push_back(fs::exists(d / f) ? std::to_string(bytes.size()) + ":" +
                                          std::to_string(std::hash<std::string>{}(bytes))
                                    : "");
    }
    return v;
  }

  CompanyRecord berkeley_ = university("University of California Berkeley");
  CompanyRecord davis_ = university("University of California Davis");
  std::vector<std::string> names_;
  std::string gone_;
};

TEST_F(Reindex, CheckNamesTheOlderIndexAndPassesIt) {
  ToolRun r = run("check db");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("veldrix.nx0: the older name index (20 bytes, no duplicates)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("veldrix-admin reindex"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("all files sound"), std::string::npos) << r.out;
}

// A working folder name that is a link is never followed: the files it
// leads to are another installation's.
TEST_F(Reindex, AWorkingFolderThatIsALinkIsRefused) {
  ASSERT_EQ(run("init other").status, 0);
  const std::vector<std::string> other = files(tmp_ / "other");
  fs::create_directory_symlink(tmp_ / "other", dir_ / "veldrix.reindex");
  ToolRun r = run("reindex db");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("veldrix.reindex is not a folder this tool made"), std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(files(tmp_ / "other"), other);
}

TEST_F(Reindex, RebuildsWithTheCurrentIndexKeepingTheOldFiles) {
  const std::vector<std::string> before = files(dir_);
  const std::string settings = slurp(dir_ / "veldrix.hdr");
  ToolRun r = run("reindex db");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("indexes of " + std::to_string(names_.size()) + " companies"), std::string::npos)
      << r.out;
  EXPECT_EQ(files(dir_ / "veldrix.old1"), before) << "the backup holds the old files exactly";
  EXPECT_EQ(slurp(dir_ / "veldrix.hdr"), settings);
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.reindex"));

  ToolRun c = run("check db");
  EXPECT_EQ(c.status, 0) << c.out;
  EXPECT_EQ(c.out.find("older"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find(std::to_string(names_.size()) + " companies, 3 indexes, sound"), std::string::npos)
      << c.out;

  DbHandle h = btOpen(base().c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(nameindexkind(h), NAMEIX_CURRENT);
  EXPECT_EQ(btCount(h), static_cast<int32_t>(names_.size()));
  for (const std::string& name : names_) {
    CompanyRecord want;
    companyclear(want);
    std::snprintf(want.name, sizeof want.name, "%s", name.c_str());
    ASSERT_EQ(namefind(h, want), 1) << name;
    EXPECT_EQ(std::string(want.name), name);
    EXPECT_NE(nametaken(h, name.c_str(), 0), 0) << name;
  }
  EXPECT_EQ(nametaken(h, gone_.c_str(), 0), 0) << "a deleted company stays deleted";
  // The second university now goes in beside the first.
  EXPECT_EQ(btAdd(h, &davis_), 1);
  CompanyRecord find = university("University of California Davis");
  ASSERT_EQ(namefind(h, find), 1);
  EXPECT_STREQ(find.name, "University of California Davis");
  EXPECT_EQ(btCheck(h), "");
  btClose(h);

  // A second run keeps the first backup and makes another.
  ToolRun again = run("reindex db");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(files(dir_ / "veldrix.old1"), before);
  EXPECT_TRUE(fs::exists(dir_ / "veldrix.old2" / "veldrix.dt"));
  EXPECT_EQ(run("check db").status, 0);
}

// Damaged index files are no obstacle: only the records are read.
TEST_F(Reindex, RebuildsDamagedIndexesFromTheRecords) {
  fs::resize_file(dir_ / "veldrix.nx1", fs::file_size(dir_ / "veldrix.nx1") / 2);
  fs::remove(dir_ / "veldrix.nx2");
  ASSERT_EQ(run("check db").status, 1);
  ToolRun r = run("reindex db");
  ASSERT_EQ(r.status, 0) << r.err;
  ToolRun c = run("check db");
  EXPECT_EQ(c.status, 0) << c.out;
  EXPECT_TRUE(fs::exists(dir_ / "veldrix.old1" / "veldrix.nx1"));
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.old1" / "veldrix.nx2"));
}

// A run that cannot finish changes none of the database files.
TEST_F(Reindex, ARefusedOrInterruptedRunChangesNothing) {
  const std::vector<std::string> before = files(dir_);
  // The record file left flagged by a run that did not end.
  {
    std::fstream f(dir_ / "veldrix.dt", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(89);
    f.write("\1", 1);
  }
  ToolRun r = run("reindex db");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("veldrix.dt cannot be opened"), std::string::npos) << r.err;
  {
    std::fstream f(dir_ / "veldrix.dt", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(89);
    f.write("\0", 1);
  }
  EXPECT_EQ(files(dir_), before);
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.old1"));
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.reindex"));

  // Writes limited to 16 KiB: the new files cannot be made whole, and the
  // run ends (by the signal or by the failed write) before the swap.
  r = run("-c 'ulimit -f 16; exec \"$0\" reindex db' '" + bin_.string() + "'", "/bin/sh");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(files(dir_), before);
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.old1"));
  EXPECT_EQ(run("check db").status, 0);
  // The next run clears what that one left and finishes.
  const std::vector<std::string> checked = files(dir_);
  r = run("reindex db");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "veldrix.reindex"));
  EXPECT_EQ(files(dir_ / "veldrix.old1"), checked);
  EXPECT_EQ(run("check db").status, 0);

  r = run("reindex nowhere");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot enter nowhere"), std::string::npos) << r.err;
}

TEST_F(Admin, CheckOfADirectoryWithoutFilesFails) {
  fs::create_directories(dir_);
  ToolRun r = run("check db");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("veldrix.hdr: cannot open"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("veldrix.dt: missing"), std::string::npos) << r.out;
  r = run("check nowhere");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot enter nowhere"), std::string::npos) << r.err;
}

TEST_F(Admin, AMissingHelpFileIsOnlyAWarning) {
  // A copy of the tool with nothing beside it: the help file can only come
  // from the installed data directory, if there is one.
  fs::create_directories(tmp_ / "bin");
  const fs::path lone = tmp_ / "bin" / "veldrix-admin";
  fs::copy_file(bin_, lone);
  ToolRun r = run("init db", lone);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* f : kFive) EXPECT_TRUE(fs::exists(dir_ / f)) << f;
  const bool warned = r.err.find("warning: help file veldrx10.hlp not found") != std::string::npos;
  EXPECT_NE(warned, fs::exists(dir_ / "veldrx10.hlp")) << r.err;
}

}  // namespace
}  // namespace vx
