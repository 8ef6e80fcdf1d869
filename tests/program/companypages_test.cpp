// Whole-program runs of the company pages (main menu item 1): browsing in
// three orders, the page letters and arrows, adding, changing, deleting and
// finding companies, the flush every syncfreq changes, and coming back to
// where the pages were left.  After each run the database files are closed
// as the exit closes them, checked, and read back, so what the screen said
// was saved is compared with what is on disk.
#include <algorithm>

#include "pages/browser.h"
#include "pages/codes.h"
#include "console/keys.h"
#include "dates/dates.h"
#include "program/programfixture.h"
#include "shell/shell.h"
#include "shell/startopen.h"
#include "company/companydb.h"
#include "company/nameindex.h"
#include "common/faultfs.h"
#include "platform/fileio.h"
#include "storage/blockfile.h"
#include "storage/dbtable.h"
#include "storage/pagecache.h"

namespace vxtest {
namespace {

constexpr const char* kPages = "1\r";  // main menu item 1
constexpr const char* kEsc = "\x1b";
constexpr int kHome = 71;
constexpr int kLeft = 75;
constexpr int kRight = 77;

const char* const kLongBar =
    "  ESC-Exit  F1-Help  F2-SavScrn  F3-Dial1  F4-Dial2  F9-Incall  F10-Info";
const char* const kPageLine = "PAGE: Header Contacts Phone Letters 6-month 3-month 1-month";
const char* const kFullPrompt = "Key (Add Del Index ENTER=change):  ";

vx::Stamp stampat(int year, int month, int day, long seconds) {
  return static_cast<vx::Stamp>(vx::datemake(year - 1900, month, day)) << 16 |
         static_cast<vx::Stamp>(seconds / 2);
}
// The fake clock now (it moves on while the program waits ticks).
vx::Stamp nowstamp(vx::ScriptedPlatform& p) {
  const vx::LocalTime t = p.now();
  return stampat(t.year, t.month, t.day, t.seconds);
}
// When the fixture's companies were saved: 1 January 1987, 08:00.
const vx::Stamp kOldStamp = stampat(1987, 1, 1, 8 * 3600);

void setf(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::snprintf(slot, size, "%s", text);
}
#define SET(rec, field, text) setf((rec).field, sizeof (rec).field, text)

vx::CompanyRecord company(const char* name, const char* product, const char* sic) {
  vx::CompanyRecord r;
  vx::companyclear(r);
  SET(r, name, name);
  SET(r, product, product);
  SET(r, siccode, sic);
  r.added = kOldStamp;
  r.changed = kOldStamp;
  return r;
}

// Three companies.  Name order: Acme, Baker, Cobalt; product order: Cobalt
// (Assays), Baker (Flour), Acme (Widgets).
vx::CompanyRecord acme() {
  vx::CompanyRecord r = company("Acme Tools", "Widgets", "3545");
  SET(r, address1, "12 Forge Lane");
  SET(r, address2, "Unit 4");
  SET(r, city, "Oakdale");
  SET(r, state, "CA");
  SET(r, zip, "94110");
  SET(r, contact, "Mary Fields");
  SET(r, dear, "Mary");
  SET(r, title, "Purchasing Manager");
  SET(r, memo, "Good payer");
  SET(r, phone1, "555-0100");
  SET(r, phone2, "555-0199");
  r.codes = 0x000D;  // A, C, D
  r.calls[0].when = kOldStamp;
  r.calls[0].status = 'o';
  SET(r.calls[0], message, "spoke to Mary");
  r.contacts[0].date = vx::datemake(87, 2, 1);
  SET(r.contacts[0], memo, "visit");
  return r;
}
vx::CompanyRecord baker() { return company("Baker Supply", "Flour", "5149"); }
vx::CompanyRecord cobalt() { return company("Cobalt Labs", "Assays", "8734"); }

std::string bytes(const vx::CompanyRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The update-in-progress flags of the four database files as they are on
// disk now: 0 in every file after a flush.
// Files of the company database whose changes are not yet durable: marked
// as in update on disk while written directly (not synced), or holding
// changes in memory that the journal's next commit is to carry.  A file
// marked while its database keeps a journal holds commits the journal has
// made durable already; they reach the files for good at the checkpoint
// of a long idle or the exit.
int flaggedfiles() {
  int n = 0;
  const char* names[] = {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};
  const vx::Database* db = vx::btEntry(vx::dbhandle);
  for (int i = 0; i < 4; ++i) {
    const std::string b = ProgramTest::readfile(names[i]);
    bool marked = b.size() >= 91 && (b[89] != 0 || b[90] != 0);
    if (db != nullptr && db->journal >= 0) marked = false;
    if (db != nullptr) {
      const vx::BlockFile* f = vx::bfEntry(i == 0 ? db->recfile : db->ixfile[i - 1]);
      if (f != nullptr && f->pendingbytes > 0) marked = true;
    }
    if (marked) ++n;
  }
  for (int i = 0; i < vx::kCachePages; ++i)
    if (vx::pageInfo(i).dirty) return n + 1;
  return n;
}

class PagesTest : public ProgramTest {
 protected:
  // Settings with codes A, B and D named, and defaults for new companies.
  static vx::SettingsHeader namedcodes() {
    vx::SettingsHeader s = defaults();
    std::strcpy(s.codenames[0], "Buyers");
    std::strcpy(s.codenames[1], "Sellers");
    std::strcpy(s.codenames[3], "Dealers");
    std::strcpy(s.defcity, "Springfield");
    std::strcpy(s.defstate, "IL");
    std::strcpy(s.defzip, "62701");
    return s;
  }

  void installwith(const std::vector<vx::CompanyRecord>& recs, vx::SettingsHeader s = namedcodes()) {
    writesettings(s);
    makedatabase(0);
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    for (const vx::CompanyRecord& r : recs) ASSERT_EQ(vx::btAdd(h, &r), 1) << r.name;
    vx::btClose(h);
  }
  void installthree() { installwith({acme(), baker(), cobalt()}); }

  // Closes what the run left open (as the exit does), checks the database
  // files and returns every company on disk in name order.
  std::vector<vx::CompanyRecord> ondisk() {
    vx::shellclose();
    std::vector<vx::CompanyRecord> out;
    vx::DbHandle h = vx::btOpen("veldrix");
    EXPECT_NE(h, 0) << "database files refused after the run";
    if (h == 0) return out;
    EXPECT_EQ(vx::btCheck(h), "");
    vx::CompanyRecord r;
    if (vx::btFirst(h, &r) == 1) {
      out.push_back(r);
      while (vx::btNext(h, &r) == 1 && vx::btStatus() == vx::BT_MOVED) out.push_back(r);
    }
    EXPECT_EQ(vx::btCount(h), static_cast<int32_t>(out.size()));
    vx::btClose(h);
    return out;
  }
  std::vector<std::string> names() {
    std::vector<std::string> n;
    for (const vx::CompanyRecord& r : ondisk()) n.emplace_back(r.name);
    return n;
  }

  static int unsynced() { return flaggedfiles(); }

  // Error bells rung so far (the bell is divisor 18000 for 3 ticks).
  int bells() const { return errorbells(p); }

  // The value shown at a header field's place, without trailing blanks.
  static std::string value(const Shot& s, int row, int col, int width) {
    return trimright(s.row(row).substr(col - 1, width));
  }
  std::string value(int row, int col, int width) const {
    return trimright(this->row(row).substr(col - 1, width));
  }
  static bool starts(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
  }
  // The page name at the right end of row 2.
  static std::string pagename(const std::string& row2) {
    const std::string r = trimright(row2);
    const size_t gap = r.rfind("  ");
    return gap == std::string::npos ? r : r.substr(r.find_first_not_of(' ', gap));
  }
};

// --- the header page as the browser shows it -----------------------------

TEST_F(PagesTest, FirstVisitShowsTheFirstCompanyWithTheLongKeyBar) {
  installthree();
  int dialok = -1, allcodes = -1;
  keys({kPastIntro, kPages});
  then({kEsc}, [&] {
    dialok = vx::dialok;
    allcodes = vx::allcodes;
  });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  const Shot& s = shots[0];
  EXPECT_EQ(s.row(1).substr(0, 12), "COMPANY MENU");
  EXPECT_EQ(s.row(2).substr(0, 29), "ADDED ON 01 JAN 87 at 08:00am");
  EXPECT_EQ(s.row(2).substr(69), "HEADER PAGE");
  EXPECT_EQ(s.trimmed(3), "INDEX: (name) - Acme Tools");
  EXPECT_EQ(s.row(5).substr(0, 22), "\xba COMPANY:  Acme Tools");
  EXPECT_EQ(value(s, 6, 13, 31), "12 Forge Lane");
  EXPECT_EQ(value(s, 7, 13, 31), "Unit 4");
  EXPECT_EQ(value(s, 8, 13, 21), "Oakdale");
  EXPECT_EQ(value(s, 8, 42, 16), "California");
  EXPECT_EQ(value(s, 8, 69, 11), "94110");
  EXPECT_EQ(value(s, 10, 13, 16), "3545");
  EXPECT_EQ(value(s, 10, 44, 31), "Widgets");
  EXPECT_EQ(value(s, 12, 13, 31), "Mary Fields");
  EXPECT_EQ(value(s, 12, 51, 29), "Purchasing Manager");
  EXPECT_EQ(value(s, 13, 13, 21), "Mary");
  EXPECT_EQ(value(s, 13, 44, 31), "Good payer");
  EXPECT_EQ(value(s, 15, 13, 21), "555-0100");
  EXPECT_EQ(value(s, 15, 44, 21), "555-0199");
  EXPECT_EQ(value(s, 17, 13, 15), "ACD");
  // The codes list marks the company's own codes; C has no name.
  EXPECT_EQ(s.row(18).substr(2, 11), "*A - Buyers");
  EXPECT_EQ(s.row(18).substr(21, 12), " B - Sellers");
  EXPECT_EQ(s.row(18).substr(40, 12), "*D - Dealers");
  EXPECT_EQ(s.attr(18, 3), vx::colour(vx::COL_YELLOW));
  EXPECT_EQ(s.attr(18, 22), vx::colour(vx::COL_CYAN));
  EXPECT_TRUE(starts(s.row(22), kFullPrompt));
  EXPECT_EQ(s.attr(22, 1), vx::colour(vx::COL_LCYAN));       // "Key "
  EXPECT_EQ(s.attr(22, 6), vx::colourbright(vx::COL_GREEN));  // "A" of Add
  EXPECT_EQ(s.attr(22, 7), vx::colour(vx::COL_CYAN));         // "dd"
  EXPECT_EQ(s.attr(22, 22), vx::colourbright(vx::COL_GREEN)); // "ENTER"
  EXPECT_EQ(s.trimmed(23), kPageLine);
  EXPECT_EQ(s.attr(23, 7), vx::colourreverse());   // "Header", the page shown
  EXPECT_NE(s.attr(23, 14), vx::colourreverse());  // "Contacts"
  EXPECT_EQ(s.row(25).substr(0, 72), kLongBar);
  EXPECT_EQ(dialok, 1);
  EXPECT_EQ(allcodes, 0);
  // ESC: back at the main menu with the short key bar.
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(at(25, 13, 54), "ESC - Exit   F1 - Help    F2 - Save Scrn    F10 - Info");
  EXPECT_EQ(vx::dialok, 0);
  EXPECT_EQ(vx::allcodes, 1);
  EXPECT_EQ(ondisk().size(), 3u);
}

TEST_F(PagesTest, EmptyDatabaseShowsLabelsOnlyAndRefusesChangeAndDelete) {
  installwith({});
  keys({kPastIntro, kPages});
  then({"\r"});
  then({"d\r"});
  then({{kDown}});
  then({"acme\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  const Shot& s = shots[0];
  EXPECT_EQ(s.trimmed(2), "");
  EXPECT_EQ(s.trimmed(3), "");
  EXPECT_EQ(s.row(5), "\xba COMPANY:" + std::string(69, ' ') + "\xba");
  EXPECT_EQ(s.row(4)[0], '\xc9');
  EXPECT_EQ(s.row(21)[79], '\xbc');
  EXPECT_EQ(value(s, 18, 3, 70), "");  // no codes list
  EXPECT_TRUE(starts(s.row(22), "Key (Add):  "));
  // Enter, then d: refused with the bell.
  EXPECT_EQ(shots[1].trimmed(24), "there is nothing to change");
  EXPECT_EQ(shots[2].trimmed(24), "There is nothing to delete");
  EXPECT_EQ(bells(), 2);
  // Down on nothing stays on nothing; a find finds nothing.
  EXPECT_EQ(shots[3].trimmed(5), "\xba COMPANY:" + std::string(69, ' ') + "\xba");
  EXPECT_EQ(trimmed(24), "NOT FOUND");
  EXPECT_EQ(trimmed(2), "");
  EXPECT_TRUE(starts(row(22), "Key (Add):  "));
  EXPECT_TRUE(ondisk().empty());
}

// --- adding ----------------------------------------------------------------

TEST_F(PagesTest, AddTypedFieldByFieldIsStoredAsShown) {
  installthree();
  keys({kPastIntro, kPages, {kDown}, "a\r"});  // from Baker
  then({"Dover Mills\r", "1 Mill Road\r", "\r", "a\r", "ny\r", "\r", "2041\r", "Bread\r",
        "Ann Dover\r", "Owner\r", "Ann\r", "Call in spring\r", "555-0101\r", "\r", "dA\r", kEsc});
  vx::Stamp saved = 0;
  then({"y\r"}, [&] { saved = nowstamp(p); });
  then({kEsc});     // leave right after the add ...
  then({kPages});   // ... and come back
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);

  // Adding starts from a blank record with the defaults of the settings.
  const Shot& adding = shots[0];
  EXPECT_EQ(adding.row(2).substr(0, 11), "BEING ADDED");
  EXPECT_EQ(adding.trimmed(3), "INDEX: (name) -");
  EXPECT_EQ(value(adding, 5, 13, 31), "");
  EXPECT_EQ(value(adding, 8, 13, 21), "Springfield");
  EXPECT_EQ(value(adding, 8, 42, 16), "Illinois");
  EXPECT_EQ(value(adding, 8, 69, 11), "62701");
  EXPECT_EQ(value(adding, 12, 13, 31), "");  // Baker's values are gone
  EXPECT_TRUE(starts(adding.row(22), "company name :  "));

  EXPECT_EQ(shots[1].trimmed(22), "add this new company?   .");
  // The new company is shown, with its stamp.
  const Shot& added = shots[2];
  EXPECT_EQ(added.trimmed(24), "ADDED");
  EXPECT_EQ(added.row(2).substr(0, 29), "ADDED ON 05 JAN 87 at 09:00am");
  EXPECT_EQ(added.trimmed(3), "INDEX: (name) - Dover Mills");
  EXPECT_EQ(value(added, 8, 13, 21), "Brackenford");
  EXPECT_EQ(value(added, 8, 42, 16), "New York");
  EXPECT_EQ(value(added, 17, 13, 15), "AD");
  // Coming back after ESC shows the company that was current before the add.
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Baker Supply");

  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 4u);
  vx::CompanyRecord want;
  vx::companyclear(want);
  SET(want, name, "Dover Mills");
  SET(want, address1, "1 Mill Road");
  SET(want, city, "Brackenford");
  SET(want, state, "NY");
  SET(want, zip, "62701");
  SET(want, siccode, "2041");
  SET(want, product, "Bread");
  SET(want, contact, "Ann Dover");
  SET(want, title, "Owner");
  SET(want, dear, "Ann");
  SET(want, memo, "Call in spring");
  SET(want, phone1, "555-0101");
  want.codes = 0x0009;
  want.added = saved;
  want.changed = saved;
  EXPECT_EQ(bytes(disk[3]), bytes(want));
  EXPECT_EQ(bytes(disk[0]), bytes(acme()));
}

TEST_F(PagesTest, CityShortcutIsOnlyTheSingleLowerCaseA) {
  installwith({});
  keys({kPastIntro, kPages, "a\r", "First\r", "\r", "\r", "A\r", "\r\r\r", "P\r", kEsc, "y\r"});
  keys({"a\r", "Second\r", "\r", "\r", "ab\r", "\r\r\r", "P\r", kEsc, "y\r"});
  EXPECT_FALSE(run());
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_STREQ(disk[0].city, "A");
  EXPECT_STREQ(disk[1].city, "ab");
}

TEST_F(PagesTest, AddWithoutNameOrProductResumesAtThatField) {
  installthree();
  keys({kPastIntro, kPages, "a\r", "\r", "1 Mill Road\r", kEsc});
  then({"y\r"});                        // no name
  then({"Eden Farms\r", kEsc, "y\r"});  // no product
  then({"Apples\r", kEsc, "y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].trimmed(24), "the company must a name");
  EXPECT_TRUE(starts(shots[1].row(22), "company name :  "));
  EXPECT_EQ(shots[1].attr(5, 13), 0x70);  // field 1 highlighted
  EXPECT_EQ(shots[2].trimmed(24), "the company must have a product name");
  EXPECT_TRUE(starts(shots[2].row(22), "product:  "));
  EXPECT_EQ(shots[2].attr(10, 44), 0x70);  // field 8 highlighted
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(trimmed(24), "ADDED");

  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 4u);
  EXPECT_STREQ(disk[3].name, "Eden Farms");
  EXPECT_STREQ(disk[3].address1, "1 Mill Road");
  EXPECT_STREQ(disk[3].product, "Apples");
}

// Ways out of adding that store nothing: the company that was shown comes
// back and the files are as they were.
struct NotAddedCase {
  const char* what;
  std::vector<Key> script;
};
void PrintTo(const NotAddedCase& c, std::ostream* os) { *os << c.what; }

class NotAdded : public PagesTest, public ::testing::WithParamInterface<NotAddedCase> {};

TEST_P(NotAdded, ShowsTheCompanyBeforeAndStoresNothing) {
  installthree();
  keys({kPastIntro, kPages, {kDown}, "a\r"});  // from Baker
  for (const Key& k : GetParam().script) keys({k});
  EXPECT_FALSE(run());
  EXPECT_EQ(trimmed(24), "NOT ADDED");
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Baker Supply");
  EXPECT_EQ(value(8, 13, 21), "");  // not the default city of the blank record
  EXPECT_TRUE(starts(row(22), kFullPrompt));
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 3u);
  EXPECT_EQ(bytes(disk[0]), bytes(acme()));
  EXPECT_EQ(bytes(disk[1]), bytes(baker()));
}

INSTANTIATE_TEST_SUITE_P(
    Adding, NotAdded,
    ::testing::Values(
        NotAddedCase{"EscAtOnce", {kEsc}},
        NotAddedCase{"AnsweredNo", {"Dover Mills\r", kEsc, "n\r"}},
        // Refused with its reason, editing resumes; then answered no.
        NotAddedCase{"DuplicateNameThenNo",
                     {"Acme Tools\r", "\r\r\r\r\r\r", "Gadgets\r", kEsc, "y\r", kEsc, "n\r"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PagesTest, NoRoomOnDiskRefusesAddsUntilACompanyIsDeleted) {
  installthree();
  p.setfreebytes(1999);  // room for 0 companies
  keys({kPastIntro, kPages, "a\r"});
  then({"d\r", "y\r"});
  then({"a\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  // Refused at once: no field was offered.
  EXPECT_EQ(shots[0].trimmed(24), "NOT ADDED");
  EXPECT_TRUE(starts(shots[0].row(22), kFullPrompt));
  EXPECT_EQ(shots[0].trimmed(3), "INDEX: (name) - Acme Tools");
  EXPECT_EQ(shots[1].trimmed(24), "DELETED");
  // After the delete there is room for one.
  EXPECT_TRUE(starts(row(22), "company name :  "));
  EXPECT_EQ(vx::roomleft, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Baker Supply", "Cobalt Labs"}));
}

// --- changing ----------------------------------------------------------------

TEST_F(PagesTest, ChangeAnsweredNoBringsEveryFieldBack) {
  installthree();
  keys({kPastIntro, kPages});
  then({"\r"});
  then({"Zed Corp\r", "9 New St\r", " \r", "a\r", "tx\r", "\r", "\r", "Gizmos\r"});
  then({{kHome}, {kUp}, "bd\r", kEsc});  // field 15, the codes
  then({"n\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].trimmed(2), "CHANGING COMPANY");
  EXPECT_EQ(value(shots[3], 5, 13, 31), "Zed Corp");  // the edits were on screen
  EXPECT_EQ(value(shots[3], 7, 13, 31), "");
  EXPECT_EQ(value(shots[3], 17, 13, 15), "BD");
  EXPECT_EQ(shots[3].trimmed(22), "save changes?   .");
  EXPECT_EQ(trimmed(24), "NOT CHANGED");
  // Every row of the page reads as before the change.
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(row(r), shots[0].row(r)) << "row " << r;
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 3u);
  EXPECT_EQ(bytes(disk[0]), bytes(acme()));
}

TEST_F(PagesTest, EscAtTheQuestionResumesWhereEditingStopped) {
  installthree();
  keys({kPastIntro, kPages, "\r", "\r\r\r\r\r\r\r\r", "Jo Smith\r", kEsc});  // ESC at title
  then({kEsc});
  then({"Buyer\r", " \r", kEsc}, [this] { p.advance(3600); });  // title, then dear emptied
  vx::Stamp saved = 0;
  then({"y\r"}, [&] { saved = nowstamp(p); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].trimmed(22), "save changes?   .");
  // Back in the title field, where ESC was pressed.
  EXPECT_TRUE(starts(shots[1].row(22), "title:  "));
  EXPECT_EQ(shots[1].attr(12, 51), 0x70);
  EXPECT_EQ(value(shots[1], 12, 13, 31), "Jo Smith");
  EXPECT_EQ(trimmed(24), "CHANGED");
  EXPECT_EQ(row(2).substr(0, 36), "LAST CHANGED ON 05 JAN 87 at 10:00am");
  EXPECT_EQ(row(2).substr(69), "HEADER PAGE");
  EXPECT_EQ(value(12, 51, 29), "Buyer");
  EXPECT_EQ(value(13, 13, 21), "");

  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 3u);
  vx::CompanyRecord want = acme();
  SET(want, contact, "Jo Smith");
  SET(want, title, "Buyer");
  SET(want, dear, "");
  want.changed = saved;
  EXPECT_EQ(bytes(disk[0]), bytes(want));  // added and the histories as they were
}

TEST_F(PagesTest, ChangedNameMovesTheCompanyInNameOrder) {
  installthree();
  keys({kPastIntro, kPages, "\r", "Zenith Tools\r", kEsc, "y\r", {kDown}});
  EXPECT_FALSE(run());
  // Zenith is now the last name: Down wraps to the first.
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Baker Supply");
  EXPECT_EQ(names(), (std::vector<std::string>{"Baker Supply", "Cobalt Labs", "Zenith Tools"}));
}

// --- deleting ----------------------------------------------------------------

TEST_F(PagesTest, DeleteShowsTheNextCompanyAndAnswerNoKeepsIt) {
  installthree();
  keys({kPastIntro, kPages, {kDown}, "d\r"});
  then({"y\r"});
  then({"d\r", "n\r"});
  then({"d\r", "y\r"});  // Cobalt, the last: Acme remains
  then({"d\r", "y\r"});  // the only one
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(starts(shots[0].row(22), "delete this company?  "));
  EXPECT_EQ(shots[1].trimmed(24), "DELETED");
  EXPECT_EQ(shots[1].trimmed(3), "INDEX: (name) - Cobalt Labs");
  EXPECT_EQ(shots[2].trimmed(24), "NOT DELETED");
  EXPECT_EQ(shots[2].trimmed(3), "INDEX: (name) - Cobalt Labs");
  EXPECT_EQ(shots[3].trimmed(24), "DELETED");
  EXPECT_EQ(shots[3].trimmed(3), "INDEX: (name) - Acme Tools");
  EXPECT_EQ(trimmed(24), "DELETED");
  EXPECT_EQ(trimmed(3), "");
  EXPECT_TRUE(starts(row(22), "Key (Add):  "));
  EXPECT_TRUE(ondisk().empty());
}

// --- finding -----------------------------------------------------------------

struct FindCase {
  const char* what;
  std::vector<Key> script;
  const char* row3;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }

class Find : public PagesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Find, ShowsTheFirstCompanyNotBelowTheKey) {
  installthree();
  keys({kPastIntro, kPages});
  for (const Key& k : GetParam().script) keys({k});
  EXPECT_FALSE(run());
  EXPECT_EQ(trimmed(24), "FOUND");
  EXPECT_EQ(trimmed(3), GetParam().row3);
  EXPECT_EQ(row(2).substr(69), "HEADER PAGE");
  EXPECT_EQ(ondisk().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Find,
    ::testing::Values(
        FindCase{"ExactNameAnyCase", {"BAKER SUPPLY\r"}, "INDEX: (name) - Baker Supply"},
        FindCase{"Prefix", {"co\r"}, "INDEX: (name) - Cobalt Labs"},
        FindCase{"BetweenNames", {"b0\r"}, "INDEX: (name) - Baker Supply"},
        FindCase{"PastEveryName", {"zzz\r"}, "INDEX: (name) - Cobalt Labs"},
        // two letters are a key, not the Phone page
        FindCase{"TwoLettersAreAKey", {"pa\r"}, "INDEX: (name) - Cobalt Labs"},
        FindCase{"LetterOfNoCommand", {"b\r"}, "INDEX: (name) - Baker Supply"},
        FindCase{"InProductOrder", {"i\r", "p\r", "fl\r"}, "INDEX: (product) - Flour (Baker Supply)"},
        FindCase{"InSicOrder", {"i\r", "s\r", "60\r"}, "INDEX: (SIC) - 8734 (Cobalt Labs)"}),
    [](const auto& info) { return std::string(info.param.what); });

// Names that agree in their first 17 characters (the name key): the find
// by a longer text (the prompt takes 19 characters) shows the first whole
// name at or after it, and the walk follows the whole names, whichever was
// added first.
TEST_F(PagesTest, NamesAlikeInTheirKeyAreFoundAndWalkedByTheWholeName) {
  vx::nameorderon();
  installwith({vxtest::company("Johnson Brothers Sugar Co", "Sugar", "2062"),
               vxtest::company("Johnson Brothers Steel Inc", "Steel", "3312"),
               vxtest::company("Johnson Brothers Stamping", "Stampings", "3469"), baker()});
  keys({kPastIntro, kPages, "johnson brothers stamping\r"});
  then({{kDown}});
  then({{kDown}});
  then({{kDown}});
  then({"johnson brothers su\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].trimmed(24), "FOUND");
  EXPECT_EQ(shots[0].trimmed(3), "INDEX: (name) - Johnson Brothers Stamping");
  EXPECT_EQ(shots[1].trimmed(3), "INDEX: (name) - Johnson Brothers Steel Inc");
  EXPECT_EQ(shots[2].trimmed(3), "INDEX: (name) - Johnson Brothers Sugar Co");
  EXPECT_EQ(shots[3].trimmed(3), "INDEX: (name) - Baker Supply") << "Down wraps round";
  EXPECT_EQ(trimmed(24), "FOUND");
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Johnson Brothers Sugar Co");
}

// --- index change --------------------------------------------------------

TEST_F(PagesTest, IndexChangeSaysSoAndBrowsesInTheNewOrder) {
  installthree();
  keys({kPastIntro, kPages, "i\r"});
  then({"p\r"});
  then({{kDown}});
  then({"i\r", "\r"});  // Enter alone keeps the index
  then({"i\r", kEsc});  // so does ESC
  then({"i\r", "s\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[0].trimmed(22), "Index to change: (Name Product Sic)  .");
  EXPECT_EQ(shots[1].trimmed(24), "Index changed to product");
  EXPECT_EQ(shots[1].trimmed(3), "INDEX: (product) - Widgets (Acme Tools)");
  // Widgets is last in product order: Down wraps to Assays.
  EXPECT_EQ(shots[2].trimmed(3), "INDEX: (product) - Assays (Cobalt Labs)");
  EXPECT_EQ(shots[3].trimmed(24), "Index changed to product");
  EXPECT_EQ(shots[4].trimmed(24), "Index changed to product");
  EXPECT_EQ(shots[4].trimmed(3), "INDEX: (product) - Assays (Cobalt Labs)");
  EXPECT_EQ(trimmed(24), "Index changed to SIC");
  EXPECT_EQ(trimmed(3), "INDEX: (SIC) - 8734 (Cobalt Labs)");
  EXPECT_EQ(vx::curindex, 2);
  EXPECT_EQ(ondisk().size(), 3u);
}

// --- Down and Up ---------------------------------------------------------

struct MoveCase {
  const char* what;
  int companies;
  std::vector<Key> script;
  const char* name;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class Moves : public PagesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, WrapAroundAtBothEnds) {
  std::vector<vx::CompanyRecord> all = {acme(), baker(), cobalt()};
  all.resize(static_cast<size_t>(GetParam().companies));
  installwith(all);
  keys({kPastIntro, kPages});
  for (const Key& k : GetParam().script) keys({k});
  EXPECT_FALSE(run());
  EXPECT_EQ(trimmed(3), std::string("INDEX: (name) - ") + GetParam().name);
  EXPECT_EQ(ondisk().size(), all.size());
}

constexpr int kPgDn = 81;
constexpr int kPgUp = 73;

INSTANTIATE_TEST_SUITE_P(
    Browse, Moves,
    ::testing::Values(MoveCase{"DownOnce", 3, {{kDown}}, "Baker Supply"},
                      MoveCase{"DownPastTheLast", 3, {{kDown}, {kDown}, {kDown}}, "Acme Tools"},
                      MoveCase{"UpFromTheFirst", 3, {{kUp}}, "Cobalt Labs"},
                      MoveCase{"UpAndDown", 3, {{kUp}, {kUp}, {kDown}}, "Cobalt Labs"},
                      MoveCase{"PageKeys", 3, {{kPgDn}, {kPgDn}, {kPgUp}}, "Baker Supply"},
                      MoveCase{"OneCompanyDown", 1, {{kDown}, {kDown}}, "Acme Tools"},
                      MoveCase{"OneCompanyUp", 1, {{kUp}}, "Acme Tools"}),
    [](const auto& info) { return std::string(info.param.what); });

// --- pages -------------------------------------------------------------------

struct PageCase {
  const char* what;
  std::vector<Key> script;
  const char* page;  // name at the right of row 2
  int column;        // where the page's word starts on row 23
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }

class Pages : public PagesTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Pages, LettersAndArrowsChooseThePage) {
  installthree();
  keys({kPastIntro, kPages});
  for (const Key& k : GetParam().script) keys({k});
  EXPECT_FALSE(run());
  EXPECT_EQ(pagename(row(2)), GetParam().page);
  EXPECT_EQ(trimmed(23), kPageLine);
  EXPECT_EQ(attr(23, GetParam().column), vx::colourreverse());
  EXPECT_EQ(attr(23, 7) == vx::colourreverse(), GetParam().column == 7);
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Acme Tools");  // the same company throughout
  EXPECT_EQ(ondisk().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Browse, Pages,
    ::testing::Values(PageCase{"Phone", {"p\r"}, "PHONE LOG PAGE", 23},
                      PageCase{"ContactsUpperCase", {"C\r"}, "CONTACTS PAGE", 14},
                      PageCase{"OneMonth", {"1\r"}, "1-MONTH CALENDAR PAGE", 53},
                      PageCase{"Right", {{kRight}}, "CONTACTS PAGE", 14},
                      PageCase{"RightAfterTheLast", {"1\r", {kRight}}, "HEADER PAGE", 7},
                      PageCase{"LeftFromTheHeader", {{kLeft}}, "1-MONTH CALENDAR PAGE", 53},
                      PageCase{"Home", {"6\r", {kLeft}, {kHome}}, "HEADER PAGE", 7},
                      PageCase{"Header", {"l\r", "h\r"}, "HEADER PAGE", 7}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PagesTest, OtherPagesRefuseAddAndDelete) {
  installthree();
  keys({kPastIntro, kPages, "c\r"});
  then({"a\r"});
  then({"d\r"});
  then({"\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].row(1).substr(0, 12), "COMPANY MENU");
  EXPECT_EQ(pagename(shots[0].row(2)), "CONTACTS PAGE");
  EXPECT_EQ(shots[0].trimmed(3), "INDEX: (name) - Acme Tools");
  EXPECT_EQ(shots[0].trimmed(4), "  DATE                MEMO        COMMENT");
  EXPECT_TRUE(starts(shots[0].row(22), "Key (Index ENTER=change):  "));
  EXPECT_EQ(shots[1].trimmed(24), "You can only add from the header page");
  EXPECT_EQ(shots[2].trimmed(24), "You can only delete from the header page");
  // Enter edits the contacts: the first field's question.
  EXPECT_TRUE(starts(row(22), "date :  "));
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(ondisk().size(), 3u);
}

// What F1 would show at each prompt: the help key the prompt named.
TEST_F(PagesTest, EveryPromptNamesItsHelpKey) {
  installthree();
  std::vector<std::string> seen;
  auto note = [&] { seen.emplace_back(vx::helptopic); };
  keys({kPastIntro, kPages});
  for (const char* page : {"c\r", "p\r", "l\r", "6\r", "3\r", "1\r", "h\r"}) then({page}, note);
  then({"\r"}, note);                    // change: field 1
  then({"\r\r\r\r"}, note);              // field 5, the state
  then({"\r\r\r\r\r\r\r\r\r\r"}, note);  // field 15, the codes
  then({"a\r", kEsc}, note);   // a code typed, then ESC: the question
  then({"n\r", "a\r"}, note);  // add: field 1
  then({kEsc, "d\r"}, note);
  then({"n\r", "i\r"}, note);
  then({kEsc}, note);
  EXPECT_FALSE(run());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "c_hdr_page", "c_contact_page", "c_plog_page", "c_lett_page", "c_6mocal_page",
                      "c_cal_page", "c_bigcal_page", "c_hdr_page", "c_name", "c_state", "c_codes",
                      "c_save", "c_name", "c_delete", "c_index"}));
  EXPECT_EQ(ondisk().size(), 3u);
}

// --- flushing ----------------------------------------------------------------

// What an idle routine of delay 1.8 s saw: the flags on disk just before
// the quiet flush of 2 s would come.
std::vector<int> flagsatidle;
void probeflags() { flagsatidle.push_back(flaggedfiles()); }

TEST_F(PagesTest, SyncAfterEverySyncfreqChanges) {
  vx::SettingsHeader s = namedcodes();
  s.syncfreq = 2;
  installwith({acme(), baker(), cobalt()}, s);
  flagsatidle.clear();
  ASSERT_TRUE(vx::ttysetidle(probeflags, 1.8));
  // The two changes come one after the other, 1.9 s apart: no quiet flush
  // between them.
  keys({kPastIntro, kPages, "\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r"});
  p.pause(1.9);
  keys({{kDown}, "\r", "\r\r\r\r\r\r\r\r", "Al\r", kEsc, "y\r"});
  int aftersecond = -1;
  then({{kDown}}, [&] { aftersecond = unsynced(); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_FALSE(flagsatidle.empty());
  EXPECT_GT(flagsatidle[0], 0);  // one change: nothing flushed yet
  EXPECT_EQ(shots[0].trimmed(24), "SYNC");
  EXPECT_EQ(aftersecond, 0);  // two changes: every file flushed
  EXPECT_EQ(trimmed(24), "");  // the next input blanked it
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 3u);
  EXPECT_STREQ(disk[0].contact, "Jo");
  EXPECT_STREQ(disk[1].contact, "Al");
}

// A change left unflushed is flushed quietly once no key has come for 2 s:
// not 2 s after the change, but 2 s after the last key; no message; and the
// count of changes starts again (the next change is the first of syncfreq).
TEST_F(PagesTest, IdleFlushTwoSecondsAfterTheLastKey) {
  vx::SettingsHeader s = namedcodes();
  s.syncfreq = 2;
  installwith({acme(), baker(), cobalt()}, s);
  flagsatidle.clear();
  ASSERT_TRUE(vx::ttysetidle(probeflags, 1.8));
  keys({kPastIntro, kPages, "\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r"});
  p.pause(1.9);       // under 2 s: still flagged
  keys({{kDown}});    // a key that changes nothing
  p.pause(3);         // 3.7 s after the change, 2 s after the key: flushed
  keys({"\r", "\r\r\r\r\r\r\r\r", "Al\r", kEsc, "y\r"});
  int atend = -1;
  std::string row24;
  then({}, [&] {
    atend = unsynced();
    row24 = trimmed(24);
  });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  // Probes at 1.8 s of each idle spell: the first pause, the second, and the
  // one after the second change (the script's end).
  ASSERT_EQ(flagsatidle.size(), 3u);
  EXPECT_GT(flagsatidle[0], 0);
  EXPECT_GT(flagsatidle[1], 0);  // the Down key started the 2 s again
  EXPECT_GT(flagsatidle[2], 0);  // the second change was only the first of 2
  EXPECT_EQ(shots[0].trimmed(24), "CHANGED");  // no SYNC after it
  EXPECT_EQ(atend, 0);            // flushed without a key...
  EXPECT_EQ(row24, "CHANGED");    // ...and without a word
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), 3u);
  EXPECT_STREQ(disk[0].contact, "Jo");
  EXPECT_STREQ(disk[1].contact, "Al");
}

// Without a change nothing is written, and a change left when the pages
// are left is flushed at the main menu all the same.
TEST_F(PagesTest, IdleFlushAfterLeavingThePagesAndNoneWithoutAChange) {
  installthree();
  const std::string before = readfile("veldrix.dt") + readfile("veldrix.nx0");
  keys({kPastIntro, kPages, {kDown}, {kDown}});
  p.pause(3);
  keys({kEsc});
  bool untouched = false;
  then({kPages, "\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r", kEsc},
       [&] { untouched = readfile("veldrix.dt") + readfile("veldrix.nx0") == before; });
  int atmenu = -1, changes = -1;
  then({}, [&] {
    atmenu = unsynced();
    changes = vx::browsememory[vx::dbhandle].bchanges;
  });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(atmenu, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ondisk()[2].contact, std::string("Jo"));  // where the pages were left
}

TEST_F(PagesTest, SyncfreqOneFlushesBeforeThePromptAfterEachChange) {
  vx::SettingsHeader s = namedcodes();
  s.syncfreq = 1;
  installwith({acme(), baker(), cobalt()}, s);
  int flags = -1;
  keys({kPastIntro, kPages, "d\r", "y\r"});
  then({"x\r"}, [&] { flags = unsynced(); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24), "SYNC");
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(trimmed(24), "FOUND");  // a find is no change
  EXPECT_EQ(names(), (std::vector<std::string>{"Baker Supply", "Cobalt Labs"}));
}

// A flush that fails is said on row 24 instead of passing for done, and the
// change is still counted, so the next chance flushes it.
TEST_F(PagesTest, AFailedSyncIsSaidOnRowTwentyFour) {
  // The direct writes' flushes: the journal's have their own tests.
  vx::shelljournal = false;
  // The change's own writes flush too; the failure is moved one flush later
  // each run until it falls on the flush before the prompt.
  bool said = false;
  for (long n = 1; n <= 12 && !said; ++n) {
    SCOPED_TRACE(n);
    vx::shellclose();
    // A run whose close met the fault leaves its files open: dropped here,
    // as the end of that process would.
    vx::btAbandonAll();
    for (const char* f : {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2", "veldrix.jn"})
      std::filesystem::remove(f);
    shots.clear();
    vx::SettingsHeader s = namedcodes();
    s.syncfreq = 1;
    installwith({acme(), baker(), cobalt()}, s);
    vx::PosixFileSys posix;
    vx::FaultFileSys fault(posix);
    fault.arm(vx::Fault::SyncError, n);
    vx::setfilesys(&fault);
    keys({kPastIntro, kPages, "\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r"});
    then({{kDown}});
    const bool ended = run();
    vx::setfilesys(nullptr);
    EXPECT_FALSE(ended);
    ASSERT_EQ(shots.size(), 1u);
    const std::string row = shots[0].trimmed(24);
    // Never a plain "SYNC" when that flush failed.
    if (row.rfind("SYNC", 0) == 0 && fault.fired()) {
      EXPECT_EQ(row.rfind("SYNC FAILED - ", 0), 0u) << row;
      said = true;
    }
  }
  EXPECT_TRUE(said);
}

// A close that cannot write the last changes (the disk filled after the
// change) is said once the screen is left, and the run ends with status 1
// instead of the thanks of a clean exit.
TEST_F(PagesTest, AFailedCloseIsSaidAtTheExit) {
  vx::SettingsHeader s = namedcodes();
  s.syncfreq = 20;
  installwith({acme(), baker(), cobalt()}, s);
  vx::PosixFileSys posix;
  vx::FaultFileSys fault(posix);
  keys({kPastIntro, kPages});
  // The change and the exit follow each other with no pause, so no quiet
  // flush writes the change before the close.
  then({"\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r", kEsc, kEsc, "y\r"}, [&] {
    fault.arm(vx::Fault::DiskFull, 1);
    vx::setfilesys(&fault);
  });
  const bool ended = run();
  vx::setfilesys(nullptr);
  vx::btAbandonAll();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(fault.fired());
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(p.out(),
            "the last changes could not be written to the files: No space left on device\n"
            "run \"veldrix-admin check\" in this folder before the next start\n");
  EXPECT_FALSE(p.consoleisopen());
}

// With syncfreq 1 an add and a change are flushed before the next prompt
// too, and a prompt with no change before it says nothing.
struct SyncCase {
  const char* what;
  std::vector<Key> script;
  const char* changed;  // the company the change stored
  size_t count;         // companies on disk afterwards
};
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.what; }

class SyncOne : public PagesTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncOne, FlushedBeforeThePromptThatFollows) {
  vx::SettingsHeader s = namedcodes();
  s.syncfreq = 1;
  installwith({acme(), baker(), cobalt()}, s);
  int flags = -1;
  keys({kPastIntro, kPages});
  then({}, [this] {
    for (const Key& k : GetParam().script) keys({k});
  });
  then({{kDown}}, [&] { flags = unsynced(); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), "");  // entering is no change
  EXPECT_EQ(shots[1].trimmed(24), "SYNC");
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(trimmed(24), "");  // Down is no change either
  const std::vector<vx::CompanyRecord> disk = ondisk();
  ASSERT_EQ(disk.size(), GetParam().count);
  const auto it = std::find_if(disk.begin(), disk.end(), [](const vx::CompanyRecord& r) {
    return std::strcmp(r.name, GetParam().changed) == 0;
  });
  ASSERT_NE(it, disk.end());
  EXPECT_STREQ(it->contact, "Jo");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SyncOne,
    ::testing::Values(
        SyncCase{"Add", {"a\r", "Dover Mills\r", "\r\r\r\r\r\r", "Bread\r", "Jo\r", kEsc, "y\r"},
                 "Dover Mills", 4},
        SyncCase{"Change", {"\r", "\r\r\r\r\r\r\r\r", "Jo\r", kEsc, "y\r"}, "Acme Tools", 3}),
    [](const auto& info) { return std::string(info.param.what); });

// --- leaving and coming back ---------------------------------------------

TEST_F(PagesTest, ComingBackShowsTheSamePageRecordAndIndex) {
  installthree();
  keys({kPastIntro, kPages, {kDown}, "i\r", "p\r", "3\r", kEsc});
  then({kPages});
  then({{kDown}});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].row(1).substr(0, 9), "MAIN MENU");
  const Shot& back = shots[1];
  EXPECT_EQ(pagename(back.row(2)), "3-MONTH CALENDAR PAGE");
  EXPECT_EQ(back.trimmed(3), "INDEX: (product) - Flour (Baker Supply)");
  EXPECT_EQ(back.attr(23, 45), vx::colourreverse());
  EXPECT_EQ(back.row(25).substr(0, 72), kLongBar);
  // Still in product order: Flour is followed by Widgets.
  EXPECT_EQ(trimmed(3), "INDEX: (product) - Widgets (Acme Tools)");
  EXPECT_EQ(ondisk().size(), 3u);
}

}  // namespace
}  // namespace vxtest
