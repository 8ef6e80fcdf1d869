// veldrix-admin agenda and export --ics run as the built tool: the agenda
// of the demonstration database made on a fixed date against golden files
// (checked by hand against the demo data), the day it starts from, its
// wrong uses; the iCalendar text's lines, escapes and UIDs; and find with
// accented letters in either case.  The calendar programs that read the
// export are in calendar_readers.sh.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendars.h"
#include "common/admintool.h"
#include "common/filetext.h"
#include "common/scopedenv.h"
#include "common/tempdir.h"
#include "contentline.h"
#include "company/record.h"

namespace fs = std::filesystem;

namespace vx::admin {
namespace {

const char* const kFakeTimeLib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class Calendars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.make("vxcal"));
    dir_ = tmp_.path();
  }
  // Runs the tool with the clock at when (faketime), or the real clock.
  vxtest::ToolRun at(const char* when, const std::string& args) {
    if (when == nullptr) return vxtest::runadmin(dir_, args);
    EXPECT_TRUE(fs::exists(kFakeTimeLib)) << "the faketime package is needed (make installs it)";
    vxtest::ScopedEnv preload("LD_PRELOAD", kFakeTimeLib);
    vxtest::ScopedEnv faketime("FAKETIME", when);
    // The sanitizers' runtime need not come first for this run.
    vxtest::ScopedEnv asan("ASAN_OPTIONS", "verify_asan_link_order=0");
    return vxtest::runadmin(dir_, args);
  }
  static std::string golden(const char* name) {
    return vxtest::slurp(fs::path(VX_SOURCE_DIR) / "tests/tools/golden" / name);
  }
  vxtest::TempDir tmp_;
  fs::path dir_;
};

TEST_F(Calendars, AgendaOfTheDemoDatabaseOnAFixedDate) {
  ASSERT_EQ(at("2027-03-15 10:00:00", "init --demo demo").status, 0);
  const vxtest::ToolRun week = at(nullptr, "agenda --from 2027-03-15 demo");
  EXPECT_EQ(week.status, 0) << week.err;
  EXPECT_EQ(week.out, golden("agenda_demo.txt"));
  EXPECT_EQ(week.err, "");
  // Today is the default start: the clock's date.
  EXPECT_EQ(at("2027-03-15 18:30:00", "agenda demo").out, week.out);
  const vxtest::ToolRun csv = at(nullptr, "agenda --csv --days 3 --from 15mar27 demo");
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, golden("agenda_demo.csv"));
  // The same days as the week's first three, as CSV.
  EXPECT_EQ(at(nullptr, "agenda --csv --days=3 --from=2027-03-15 demo").out, csv.out);
}

TEST_F(Calendars, AgendaRefusesWhatItCannotUse) {
  ASSERT_EQ(at(nullptr, "init demo").status, 0);
  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"agenda --days 0 demo", 2, "--days takes a number of days from 1 to 3660"},
      {"agenda --days 3x demo", 2, "--days takes a number"},
      {"agenda --days 3661 demo", 2, "--days takes a number"},
      {"agenda --from 2027-02-30 demo", 2, "--from takes a date such as 2027-03-15: 2027-02-30"},
      {"agenda --from someday demo", 2, "--from takes a date"},
      {"agenda --bogus demo", 2, "unknown option"},
      {"agenda nowhere", 1, "cannot enter nowhere"},
  };
  for (const Case& c : cases) {
    const vxtest::ToolRun r = at(nullptr, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // An empty database has nothing due: no line at all (stdout is a file).
  const vxtest::ToolRun empty = at(nullptr, "agenda demo");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(at(nullptr, "agenda --csv demo").out, "date,company,phone1,contact,memo,comment\r\n");
}

CompanyRecord icsfixture() {
  CompanyRecord r;
  companyclear(r);
  std::strcpy(r.name, "Caf\x82 Cr\x8Ame; Bar, Inc");  // Café Crème; Bar, Inc
  std::strcpy(r.contact, "Ann Lee");
  std::strcpy(r.phone1, "555-0100");
  r.contacts[0] = {datemake(127, 3, 15), "Call back", "the order, \\ the rest; and more"};
  r.contacts[1] = {datemake(127, 3, 15), "Visit", ""};
  r.calls[0] = {stampmake(datemake(127, 3, 10), 14 * 3600 + 5 * 60 + 8), 65, 'o', "left a message"};
  r.letters[0] = {datemake(127, 3, 1), 'S', "brochure"};
  return r;
}

TEST(Icalendar, EventsAreFoldedEscapedAndNamedStably) {
  const CompanyRecord r = icsfixture();
  const std::string only = icsevents(r, false, "20270315T090000Z");
  const std::string all = icsevents(r, true, "20270315T090000Z");
  EXPECT_EQ(icsevents(r, true, "20270315T090000Z"), all) << "the same every time";
  // Every line ends in CR LF and is at most 75 bytes; a folded line goes
  // on after a CR LF and a blank.
  size_t start = 0, lines = 0;
  while (start < all.size()) {
    const size_t end = all.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u) << all.substr(start, end - start);
    start = end + 2;
    ++lines;
  }
  EXPECT_GT(lines, 20u);
  // Unfolded, the events hold what the record holds.
  std::string flat;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    flat += all[i];
  }
  const std::string uid = "UID:" + uuidof("Café Crème; Bar, Inc").substr(9);
  const char* const expect[] = {
      "DTSTART;VALUE=DATE:20270315\r\nSUMMARY:Café Crème\\; Bar\\, Inc: Call back\r\n"
      "DESCRIPTION:the order\\, \\\\ the rest\\; and more\\nContact: Ann Lee\\nPhone: 555-0100\r\n",
      "-contact-20270315-1\r\n",
      "-contact-20270315-2\r\n",
      "DTSTART:20270310T140508\r\nDURATION:PT65S\r\nSUMMARY:Café Crème\\; Bar\\, Inc: call answered\r\n"
      "DESCRIPTION:left a message\\nContact: Ann Lee",
      "-call-20270310T140508-1\r\n",
      "DTSTART;VALUE=DATE:20270301\r\nSUMMARY:Café Crème\\; Bar\\, Inc: letter sent - brochure\r\n",
      "DTSTAMP:20270315T090000Z\r\n",
  };
  for (const char* e : expect) EXPECT_NE(flat.find(e), std::string::npos) << e << "\nin\n" << flat;
  EXPECT_NE(flat.find(uid + "-contact-20270315-1"), std::string::npos) << flat;
  // Without --all only the contacts; an empty record gives nothing.
  EXPECT_EQ(only.find("-call-"), std::string::npos);
  EXPECT_EQ(only.find("-letter-"), std::string::npos);
  size_t events = 0;
  for (size_t at = only.find("BEGIN:VEVENT"); at != std::string::npos; at = only.find("BEGIN:VEVENT", at + 1))
    ++events;
  EXPECT_EQ(events, 2u);
  CompanyRecord none;
  companyclear(none);
  std::strcpy(none.name, "Empty Co");
  EXPECT_EQ(icsevents(none, true, "20270315T090000Z"), "");
}

TEST_F(Calendars, ExportIcsIsOneCalendarAndKnowsItsOptions) {
  ASSERT_EQ(at("2027-03-15 10:00:00", "init --demo demo").status, 0);
  const vxtest::ToolRun r = at(nullptr, "export --ics demo");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.compare(0, 17, "BEGIN:VCALENDAR\r\n"), 0);
  EXPECT_EQ(r.out.substr(r.out.size() - 15), "END:VCALENDAR\r\n");
  EXPECT_NE(r.out.find("VERSION:2.0\r\nPRODID:"), std::string::npos);
  const vxtest::ToolRun all = at(nullptr, "export --ics --all demo");
  EXPECT_GT(all.out.size(), r.out.size());
  EXPECT_NE(all.out.find("DURATION:PT"), std::string::npos);
  EXPECT_EQ(at(nullptr, "export --ics --csv demo").status, 2);
  const vxtest::ToolRun stray = at(nullptr, "export --csv --all demo");
  EXPECT_EQ(stray.status, 2);
  EXPECT_NE(stray.err.find("--all goes with --ics only"), std::string::npos) << stray.err;
}

TEST_F(Calendars, FindIgnoresTheCaseOfAccentedLetters) {
  ASSERT_EQ(at(nullptr, "init db").status, 0);
  std::ofstream(dir_ / "in.csv", std::ios::binary) << "name,product,memo\r\n"
                                                      "Müller & Söhne GmbH,Tools,\r\n"
                                                      "Café Crème,Coffee,ÇA VA BIEN\r\n";
  ASSERT_EQ(at(nullptr, "import --csv in.csv db").status, 0);
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"MÜLLER", "Müller & Söhne GmbH  [name] Müller & Söhne GmbH"},
      {"söhne", "Müller & Söhne GmbH  [name]"},
      {"ça va", "Café Crème  [memo] ÇA VA BIEN"},
      {"CAFÉ", "Café Crème  [name]"},
  };
  for (const Case& c : cases) {
    const vxtest::ToolRun f = at(nullptr, std::string("find '") + c.text + "' db");
    EXPECT_EQ(f.status, 0) << c.text;
    EXPECT_NE(f.out.find(c.line), std::string::npos) << c.text << ": " << f.out;
    EXPECT_NE(f.out.find("1 company found"), std::string::npos) << c.text << ": " << f.out;
  }
  EXPECT_NE(at(nullptr, "find MULLER db").out.find("0 companies found"), std::string::npos);
}

}  // namespace
}  // namespace vx::admin
