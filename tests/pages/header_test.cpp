// The header page on its own: its layout (frame, labels, values and their
// widths), the page header for each index, records with damaged text slots,
// and the routines the browser calls: change, add and delete on every way
// out, the required fields and find.  The database is real and is reopened
// from its files and checked before records are compared.
#include <array>

#include "pages/codes.h"
#include "pages/headerfixture.h"
#include "platform/errnum.h"
#include "console/labels.h"
#include "company/nameindex.h"

namespace vxtest {
namespace {

// Shared records and helpers for the tests of this page. The records are built anew on each call,
// so a test can still compare a stored copy with acme() or baker() after the edit buffer has been
// overwritten.
class Header : public PagesFixture {
 protected:
  static vx::CompanyRecord acme() {
    vx::CompanyRecord r = company("Acme Tools", "Widgets", "3545");
    VX_SET(r, city, "Oakdale");
    VX_SET(r, state, "CA");
    VX_SET(r, contact, "Mary Fields");
    r.codes = 0x0009;  // A, D
    // A stamp has the day number in its upper 16 bits and the seconds since midnight, halved, in
    // the lower 16. Halving makes a day fit, as 86399 / 2 is 43199; 08:00 becomes 28800 / 2 =
    // 14400.
    r.added = r.changed = vx::Stamp{vx::datemake(87, 1, 1)} << 16 | (8 * 3600 / 2);
    return r;
  }
  // The tests below count on this record having zero stamps: row 2 then says BEING ADDED, and the
  // first saved change sets both stamps.
  static vx::CompanyRecord baker() { return company("Baker Supply", "Flour", "5149"); }

  // Both companies stored, and the named one made current in the buffer.
  void twocompanies(const char* current) {
    add(acme());
    add(baker());
    vx::CompanyRecord key;
    vx::companyclear(key);
    VX_SET(key, name, current);
    // The search only positions the database; btCurrent then copies the record into the edit
    // buffer. A failed ASSERT leaves this helper alone, so the calling test would run on with the
    // old buffer.
    ASSERT_EQ(vx::btFindExact(vx::dbhandle, &key), 1);
    vx::btCurrent(vx::dbhandle, &vx::curcompany);
  }

  // Takes a copy of the 25 by 80 screen, so that a test can prove nothing was drawn. Rows and
  // columns count from 1 and the array from 0: row 2, column 1 goes to index 80. Cells are kept
  // whole, not just the character in their low byte.
  static std::array<uint16_t, 2000> image() {
    std::array<uint16_t, 2000> a{};
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) a[(r - 1) * 80 + c - 1] = vx::ttycell(r, c);
    return a;
  }
  // Works out the expected stamp from the scripted clock, apart from the page's own code. datemake
  // counts years from 1900, so 1987 is passed as 87. Two times within the same even-numbered pair
  // of seconds give the same stamp.
  static vx::Stamp nowstamp(vx::ScriptedPlatform& p) {
    const vx::LocalTime t = p.now();
    return vx::Stamp{vx::datemake(t.year - 1900, t.month, t.day)} << 16 |
           static_cast<vx::Stamp>(t.seconds / 2);
  }
};

// --- drawing ---------------------------------------------------------------

TEST_F(Header, FrameHasItsSeparatorsAndCorners) {
  vx::hdrshow();
  const int cyan = vx::colour(vx::COL_CYAN);
  for (int r = 4; r <= 21; ++r) {
    // Start from a plain row: 0x97 at both ends and, with fill 0, no check of what lies between.
    // The lines below replace this for the top row, the four separators and the bottom row.
    int left = 0x97, right = 0x97, fill = 0;
    if (r == 4) left = 0x8E, right = 0x8D, fill = 0x93;
    if (r == 9 || r == 11 || r == 14 || r == 16) left = 0x95, right = 0x94, fill = 0x93;
    if (r == 21) left = 0x8F, right = 0x90, fill = 0x93;
    EXPECT_EQ(vx::ttycell(r, 1) & 0xFF, left) << "row " << r;
    EXPECT_EQ(vx::ttycell(r, 80) & 0xFF, right) << "row " << r;
    EXPECT_EQ(attrat(r, 1), cyan);
    EXPECT_EQ(attrat(r, 80), cyan);
    if (fill != 0) {
      for (int c = 2; c <= 79; ++c) {
        // ASSERT stops at the first wrong cell, where EXPECT could report up to 78 of them for one
        // row.
        ASSERT_EQ(vx::ttycell(r, c) & 0xFF, fill) << r << "," << c;
      }
    }
  }
}

TEST_F(Header, EmptyBufferShowsTitleLabelsAndFrameOnly) {
  vx::hdrshow();
  EXPECT_EQ(text(1, 1, 12), "COMPANY MENU");
  // Rows 2 and 3 stay blank for an empty buffer. A named record with a zero added stamp gets BEING
  // ADDED on row 2 instead.
  EXPECT_EQ(trimmed(2), "");
  EXPECT_EQ(trimmed(3), "");
  for (int i = 1; i <= vx::kHeaderFields; ++i) {
    // Fields are numbered from 1 but the table from 0, hence i - 1. The text drawn begins at the
    // fifth character of an entry, hence + 4.
    const char* label = vx::kHeaderLabels[i - 1] + 4;
    const int r = vx::labelrow(vx::kHeaderLabels, i), c = vx::labelcol(vx::kHeaderLabels, i);
    EXPECT_EQ(text(r, c, static_cast<int>(std::strlen(label))), label);
    EXPECT_EQ(attrat(r, c), vx::colour(vx::COL_LCYAN));
  }
  EXPECT_EQ(text(18, 2, 78), std::string(78, ' '));  // no codes list
}

// Every value at its longest leaves every label and its neighbours whole,
// and the highlight widths are the lengths drawn.
TEST_F(Header, LongestValuesStayInsideTheirFields) {
  vx::CompanyRecord& c = vx::curcompany;
  // memset writes no ending zero, so these values end properly only because the buffer was empty
  // before. Each count is the most the field may show.
  std::memset(c.name, 'n', 30);
  std::memset(c.address1, '1', 30);
  std::memset(c.address2, '2', 30);
  std::memset(c.city, 'c', 20);
  // The state is stored as a two-letter code but drawn as a name; this one fills all 16 columns of
  // the field.
  std::strcpy(c.state, "DC");
  std::memset(c.zip, 'z', 10);
  std::memset(c.siccode, 's', 15);
  std::memset(c.product, 'p', 30);
  std::memset(c.contact, 'k', 30);
  std::memset(c.title, 't', 28);
  std::memset(c.dear, 'd', 20);
  std::memset(c.memo, 'm', 30);
  std::memset(c.phone1, 'x', 20);
  std::memset(c.phone2, 'y', 20);
  // Twelve bits set give the twelve letters A to L, with A for the lowest bit.
  c.codes = 0x0FFF;
  vx::hdrshow();

  struct Shown {
    int field;
    std::string value;
  };
  // These are the values as drawn, not as stored. For fields 5 and 15 the two differ, so fieldlen
  // must be 16 for the state although its code has 2 letters.
  const Shown shown[] = {
      {1, std::string(30, 'n')},  {2, std::string(30, '1')},  {3, std::string(30, '2')},
      {4, std::string(20, 'c')},  {5, "Dist of Columbia"},     {6, std::string(10, 'z')},
      {7, std::string(15, 's')},  {8, std::string(30, 'p')},  {9, std::string(30, 'k')},
      {10, std::string(28, 't')}, {11, std::string(20, 'd')}, {12, std::string(30, 'm')},
      {13, std::string(20, 'x')}, {14, std::string(20, 'y')}, {15, "ABCDEFGHIJKL"},
  };
  for (const Shown& s : shown) {
    const int r = vx::labelrow(vx::kHeaderLabels, s.field);
    const int col = vx::labelfieldcol(vx::kHeaderLabels, s.field);
    EXPECT_EQ(text(r, col, static_cast<int>(s.value.size())), s.value) << "field " << s.field;
    EXPECT_EQ(attrat(r, col), vx::colour(vx::COL_WHITE));
    EXPECT_EQ(vx::fieldlen[s.field], static_cast<int16_t>(s.value.size())) << "field " << s.field;
  }
  // The labels are checked only after all the values are drawn, so a value that ran past its field
  // would show up here as a damaged label.
  for (int i = 1; i <= vx::kHeaderFields; ++i) {
    const char* label = vx::kHeaderLabels[i - 1] + 4;
    EXPECT_EQ(text(vx::labelrow(vx::kHeaderLabels, i), vx::labelcol(vx::kHeaderLabels, i),
                   static_cast<int>(std::strlen(label))),
              label)
        << "label of field " << i;
  }
  // The right edge is checked for the same reason. Rows 4 and 21 are left out because their ends
  // are different characters.
  for (int r = 5; r <= 20; ++r) EXPECT_EQ(vx::ttycell(r, 80) & 0xFF, r == 9 || r == 11 || r == 14 || r == 16 ? 0x94 : 0x97);

  // A shorter value wipes the longer one.
  std::strcpy(c.city, "Ely");
  std::strcpy(c.state, "");
  // hdrfield redraws a single field by its number and must bring fieldlen up to date as well, down
  // to 0 for an empty value.
  vx::hdrfield(4);
  vx::hdrfield(5);
  // Three letters and 18 blanks make 21 columns: the 20 of the field and the one after it.
  EXPECT_EQ(text(8, 13, 21), "Ely" + std::string(18, ' '));
  EXPECT_EQ(text(8, 42, 16), std::string(16, ' '));
  EXPECT_EQ(vx::fieldlen[4], 3);
  EXPECT_EQ(vx::fieldlen[5], 0);
}

// A record read from a damaged file: text slots without their zero, an
// unknown state and stray high bits in the codes.
TEST_F(Header, DamagedSlotsShowNoMoreThanTheirSlot) {
  vx::CompanyRecord& c = vx::curcompany;
  // Fills every byte of the record, so no text slot has an ending zero and a routine that looked
  // for one would run on into the next slot.
  std::memset(&c, 'Q', sizeof c);
  c.state[0] = 'c';
  c.state[1] = 'a';  // "caQ" without a zero: the code is "ca"
  // Bits 0 and 3 give A and D. The top four bits have no letter and must add nothing to the list.
  c.codes = 0xF009;
  c.added = c.changed = 0;
  // With this index row 3 quotes the SIC slot, so the page header is tested on damaged text too:
  // 15 characters of heading, 15 of the slot, then the bracket before the name.
  vx::curindex = vx::IX_SIC;
  vx::hdrshow();
  EXPECT_EQ(text(5, 13, 31), std::string(30, 'Q') + " ");
  EXPECT_EQ(vx::fieldlen[1], 30);
  EXPECT_EQ(text(8, 42, 16), "California      ");
  EXPECT_EQ(text(10, 13, 16), std::string(15, 'Q') + " ");
  EXPECT_EQ(text(17, 13, 15), "AD             ");
  EXPECT_EQ(text(3, 1, 32), "INDEX: (SIC) - " + std::string(15, 'Q') + " (");
  // The code is now "za", which is no state, so the field must be blank rather than keep
  // California.
  c.state[0] = 'z';
  vx::hdrfield(5);
  EXPECT_EQ(text(8, 42, 16), std::string(16, ' '));
}

// One record state and index, with the texts expected from them. row2left is compared from column
// 1 with a blank after it; row3 is the whole row without its trailing blanks.
struct HeaderRowCase {
  const char* what;
  int index;
  vx::Stamp added, changed;
  const char* pagename;
  const char* row2left;
  const char* row3;
};
// GoogleTest finds this overload by the parameter's type. Without it, a failure would print the
// struct as raw bytes.
void PrintTo(const HeaderRowCase& c, std::ostream* os) { *os << c.what; }

class PageHeader : public Header, public ::testing::WithParamInterface<HeaderRowCase> {};

constexpr vx::Stamp kJan1 = vx::Stamp{31777} << 16 | (8 * 3600 / 2);       // 01 Jan 87 08:00
// 15:30 is 54000 + 1800 = 55800 seconds, halved to 27900. The shift binds tighter than the bar, so
// the day number is moved up before the time is joined to it.
constexpr vx::Stamp kJan2 = vx::Stamp{31778} << 16 | (15 * 3600 + 1800) / 2;  // 02 Jan 87 15:30

TEST_P(PageHeader, ShowsStampPageNameAndIndex) {
  const HeaderRowCase& k = GetParam();
  // The constants above hold their day numbers as literals. This ties them to datemake, so a
  // different day count fails here and not as a puzzling date on row 2.
  ASSERT_EQ(vx::datemake(87, 1, 1), 31777);
  vx::curcompany = acme();
  vx::curcompany.added = k.added;
  vx::curcompany.changed = k.changed;
  vx::curindex = k.index;
  vx::ttymove(2, 1);
  // Row 2 is filled with marks first, so anything pageheader fails to wipe can be seen.
  vx::ttyputs(vx::colour(vx::COL_CYAN), std::string(80, '#').c_str());
  vx::pageheader(k.pagename);
  const std::string name = std::string(k.pagename) + " PAGE";
  // The page name ends in column 80: "HEADER PAGE" has 11 characters and so starts in column 81 -
  // 11 = 70.
  EXPECT_EQ(text(2, 81 - static_cast<int>(name.size()), static_cast<int>(name.size())), name);
  EXPECT_EQ(attrat(2, 80), vx::colour(vx::COL_LGREEN));
  // One column more than the text is read, and it must be blank, not a mark left from the filling.
  EXPECT_EQ(text(2, 1, static_cast<int>(std::strlen(k.row2left)) + 1), std::string(k.row2left) + " ");
  EXPECT_EQ(attrat(2, 1), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(trimmed(3), k.row3);
  EXPECT_EQ(attrat(3, 1), vx::colour(vx::COL_YELLOW));
  EXPECT_EQ(attrat(3, 79), vx::colour(vx::COL_YELLOW));
}

// The stamps choose the wording: a zero added stamp gives BEING ADDED, equal stamps give ADDED ON,
// and a later change gives LAST CHANGED ON. The name index shows the name alone, while the other
// two put it in brackets after their own value. The case names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, PageHeader,
    ::testing::Values(
        HeaderRowCase{"NameIndexBeingAdded", 0, 0, 0, "HEADER", "BEING ADDED",
                      "INDEX: (name) - Acme Tools"},
        HeaderRowCase{"ProductIndexAdded", 1, kJan1, kJan1, "CONTACTS",
                      "ADDED ON 01 JAN 87 at 08:00am", "INDEX: (product) - Widgets (Acme Tools)"},
        HeaderRowCase{"SicIndexChanged", 2, kJan1, kJan2, "6-MONTH CALENDAR",
                      "LAST CHANGED ON 02 JAN 87 at 03:30pm", "INDEX: (SIC) - 3545 (Acme Tools)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Header, ModeLineReplacesRowTwo) {
  vx::curcompany = acme();
  vx::pageheader("HEADER");
  vx::modeline("CHANGING COMPANY");
  // The comparison takes in the whole row, so the page name at the right must be gone as well.
  EXPECT_EQ(trimmed(2), "CHANGING COMPANY");
  EXPECT_EQ(attrat(2, 1), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(attrat(2, 80), vx::colour(vx::COL_GREEN));
}

// --- changing --------------------------------------------------------------

// Every way out of a change that does not save leaves the buffer as it was
// before, and the files untouched.
struct NoSaveCase {
  // what names the case in the test list; keys is the whole script, from the first field to the
  // last answer.
  const char* what;
  const char* keys;
};
void PrintTo(const NoSaveCase& c, std::ostream* os) { *os << c.what; }

class ChangeNotSaved : public Header, public ::testing::WithParamInterface<NoSaveCase> {};

TEST_P(ChangeNotSaved, BufferAndFilesAsBefore) {
  twocompanies("Baker Supply");
  const vx::CompanyRecord before = vx::curcompany;
  p.type(GetParam().keys);
  // -1 is neither of the results looked for, so a result that was never set cannot pass for a 0.
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdrchange(); }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bytes(vx::curcompany), bytes(before));
  // No key may be left over. A change that ended early would leave part of its script unread, and
  // the case would not have tested its way out.
  EXPECT_EQ(p.pendingkeys(), 0u);
  EXPECT_EQ(trimmed(2).substr(0, 11), "BEING ADDED");  // the page header is back
  EXPECT_EQ(bytes(stored("Baker Supply")), bytes(before));
  EXPECT_EQ(bytes(stored("Acme Tools")), bytes(acme()));
  EXPECT_EQ(reopen(), 2);
}

// ENTER goes on to the next field and Esc leaves the editing; after something was typed, y or n
// must follow. In the last case y is refused because Acme Tools is on file, editing resumes, and a
// second Esc with n gives up. A letter can follow \x1b directly here only because n and y are not
// hex digits; a letter from a to f would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Ways, ChangeNotSaved,
    ::testing::Values(NoSaveCase{"EscAtOnce", "\x1b"},
                      NoSaveCase{"AnsweredNo", "Zed\r9 Road\r\r\rtx\r\x1bn\r"},
                      NoSaveCase{"CodesThenNo", "\r\r\r\r\r\r\r\r\r\r\r\r\r\rbd\r\x1bn\r"},
                      NoSaveCase{"RefusedDuplicateNameThenNo", "acme TOOLS\r\x1by\r\x1bn\r"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Header, ChangeSavedStampsAndRewritesTheRecord) {
  twocompanies("Baker Supply");  // never saved from the header page: added 0
  p.advance(600);
  // Eight ENTERs pass fields 1 to 8, so Jo goes into field 9, the contact.
  p.type("\r\r\r\r\r\r\r\rJo\r\x1by\r");
  int result = -1;
  // Taken after the clock is moved and before the run, so the test relies on the scripted clock
  // staying within the same two seconds while the keys are read.
  const vx::Stamp now = nowstamp(p);
  ASSERT_TRUE(run([&] { result = vx::hdrchange(); }));
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(vx::curcompany.contact, "Jo");
  const vx::Stamp changed = vx::curcompany.changed, added = vx::curcompany.added;
  EXPECT_EQ(changed, now);
  // The added stamp was 0, so the first save sets it along with the changed stamp. Being equal,
  // they make row 2 say ADDED ON.
  EXPECT_EQ(added, now);
  EXPECT_EQ(trimmed(2).substr(0, 29), "ADDED ON 05 JAN 87 at 09:10am");
  EXPECT_EQ(bytes(stored("Baker Supply")), bytes(vx::curcompany));
}

TEST_F(Header, ChangeKeepsAnEarlierAddedStamp) {
  twocompanies("Acme Tools");
  p.type("\r\r\r\r\r\r\r\rJo\r\x1by\r");
  ASSERT_TRUE(run([] { vx::hdrchange(); }));
  const vx::CompanyRecord saved = stored("Acme Tools");
  const vx::Stamp added = saved.added, changed = saved.changed, old = acme().added;
  // A stamp that is already set must survive: added stays at 1 January while changed moves to 5
  // January, which turns row 2 into LAST CHANGED ON.
  EXPECT_EQ(added, old);
  EXPECT_GT(changed, added);
  EXPECT_EQ(trimmed(2).substr(0, 36), "LAST CHANGED ON 05 JAN 87 at 09:00am");
}

// --- adding ----------------------------------------------------------------

TEST_F(Header, AddAnsweredNoLeavesTheBlankRecordAndStoresNothing) {
  twocompanies("Baker Supply");
  std::strcpy(vx::settings.defcity, "Springfield");
  std::strcpy(vx::settings.defstate, "IL");
  // The first ENTER ends the name and six more pass fields 2 to 7, so Gadgets goes into field 8,
  // the product. The y is refused because the name is on file; the second Esc and n then drop the
  // company.
  p.type("Acme Tools\r\r\r\r\r\r\rGadgets\r\x1by\r\x1bn\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdradd(); }));
  EXPECT_EQ(result, 0);
  vx::CompanyRecord blank;
  vx::companyclear(blank);
  VX_SET(blank, city, "Springfield");
  VX_SET(blank, state, "IL");
  // The buffer holds a blank record with the default city and state, not the Baker record shown
  // before. Going back to that one is left to the caller, as the browser does when an add returns
  // 0.
  EXPECT_EQ(bytes(vx::curcompany), bytes(blank));
  EXPECT_EQ(vx::roomleft, 100);  // not renewed
  EXPECT_EQ(reopen(), 2);
  EXPECT_EQ(bytes(stored("Acme Tools")), bytes(acme()));
}

// An add the database refuses says why, not a stale "OK": here the
// database is open for reading only.
TEST_F(Header, AddRefusedByTheDatabaseSaysWhy) {
  twocompanies("Baker Supply");
  vx::btClose(vx::dbhandle);
  vx::dbhandle = vx::btOpenRead("veldrix");
  ASSERT_GT(vx::dbhandle, 0);
  vx::errnum = 0;
  p.type("Carter Mills\r\r\r\r\r\r\rFlour\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdradd(); })) << "editing resumed, waiting for a key";
  EXPECT_EQ(trimmed(24), "the database could not store the company: Read-only file system");
  EXPECT_STREQ(vx::curcompany.name, "Carter Mills");
}

// A name already on file, in any letter case, is refused by the page
// itself: row 24 says why, and editing resumes at the name with every
// field as typed, so correcting the name is enough to add the company.
TEST_F(Header, AddOfANameOnFileKeepsEverythingTyped) {
  twocompanies("Baker Supply");
  p.type("ACME tools\r\r\r\r\r\r\rGadgets\rPat Lee\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdradd(); })) << "editing resumed, waiting for a key";
  EXPECT_EQ(trimmed(24), "a company of that name is already on file");
  EXPECT_EQ(errorbells(p), 1);
  // The prompt on row 22 names the field being edited, so this shows that editing went back to the
  // name.
  EXPECT_EQ(trimmed(22).substr(0, 14), "company name :");
  EXPECT_STREQ(vx::curcompany.name, "ACME tools");
  EXPECT_STREQ(vx::curcompany.product, "Gadgets");
  EXPECT_STREQ(vx::curcompany.contact, "Pat Lee");
  EXPECT_EQ(reopen(), 2);
}

TEST_F(Header, AddOfANameOnFileGoesInOnceTheNameIsChanged) {
  twocompanies("Baker Supply");
  p.type("Acme Tools\r\r\r\r\r\r\rGadgets\rPat Lee\r\x1by\r");
  // Editing resumes at the name, so the second script types only that and answers y. The product
  // and contact checked below come from the first script.
  p.type("Acme Tools West\r\x1by\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdradd(); }));
  EXPECT_EQ(result, 1);
  const vx::CompanyRecord west = stored("Acme Tools West");
  EXPECT_STREQ(west.product, "Gadgets");
  EXPECT_STREQ(west.contact, "Pat Lee");
  EXPECT_EQ(reopen(), 3);
  EXPECT_EQ(bytes(stored("Acme Tools")), bytes(acme()));
}

// Names that agree in more characters than the key holds are different
// companies; both are kept, and each is found by its whole name.
TEST_F(Header, NamesAlikeInTheirFirstTwentyCharactersAreBothKept) {
  add(company("University of California Berkeley", "Teaching", "8221"));
  // The two names share their first 25 characters and differ from the 26th on, beyond a
  // 20-character key. This one is exactly 30 long; the other has 33 and is cut to end in "Berke".
  p.type("University of California Davis\r\r\r\r\r\r\rResearch\r\x1by\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdradd(); }));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(reopen(), 2);
  // Names are kept to their 30 characters.
  for (const char* name : {"University of California Davis", "university of california berke"}) {
    EXPECT_EQ(vx::hdrfind(name), 1);
    EXPECT_TRUE(vx::samename(vx::curcompany.name, name)) << vx::curcompany.name;
  }
  // These 26 characters reach just far enough to tell D from B, so the search must compare more
  // than the first 20 and not stop at the earlier record.
  EXPECT_EQ(vx::hdrfind("University of California D"), 1);
  EXPECT_STREQ(vx::curcompany.name, "University of California Davis");
  // Both names begin with this, and the one stored first wins.
  EXPECT_EQ(vx::hdrfind("University"), 1);
  EXPECT_STREQ(vx::curcompany.name, "University of California Berke");  // the first added
}

// A change to the name of another company is refused as an add is; a
// change that keeps the company's own name is not.
TEST_F(Header, ChangeToAnotherCompanysNameIsRefusedAndKept) {
  twocompanies("Baker Supply");
  p.type("Acme tools\r\r\r\r\r\r\r\rJo\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdrchange(); }));
  EXPECT_EQ(trimmed(24), "a company of that name is already on file");
  EXPECT_STREQ(vx::curcompany.contact, "Jo");
  EXPECT_EQ(bytes(stored("Baker Supply")), bytes(baker()));

  // The second half takes the company whose name it is. The buffer still holds the refused edit,
  // so the record is found and loaded again before the next change.
  vx::CompanyRecord key = company("Acme Tools", "", "");
  ASSERT_EQ(vx::btFindExact(vx::dbhandle, &key), 1);
  vx::btCurrent(vx::dbhandle, &vx::curcompany);
  p.type("ACME TOOLS\r\x1by\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdrchange(); }));
  EXPECT_EQ(result, 1);
  // Only the letter case was changed. The search for a company of the same name must not count the
  // record being edited, and the new spelling must reach the file.
  EXPECT_STREQ(stored("ACME TOOLS").name, "ACME TOOLS");
}

// When the database itself refuses the change, the reason is shown and
// what was typed stays in the buffer for another try.
TEST_F(Header, ChangeRefusedByTheDatabaseKeepsWhatWasTyped) {
  twocompanies("Baker Supply");
  vx::btGoto(vx::dbhandle, 0);  // no current record: btUpdate refuses
  p.type("Baker Supplies\r\r\r\r\r\r\r\rJo\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdrchange(); }));
  EXPECT_EQ(trimmed(24), "the database could not store the company: not on file");
  EXPECT_STREQ(vx::curcompany.name, "Baker Supplies");
  EXPECT_STREQ(vx::curcompany.contact, "Jo");
  const uint32_t changed = vx::curcompany.changed;
  EXPECT_EQ(changed, 0u) << "the stamps are as they were";
  EXPECT_EQ(trimmed(22).substr(0, 6), "title:");  // where the operator left
  EXPECT_EQ(reopen(), 2);
  EXPECT_EQ(bytes(stored("Baker Supply")), bytes(baker()));
}

// A database made with the older name index (20 bytes, no duplicates)
// keeps working: it cannot hold two names alike in 20 characters, and the
// page says so before the database refuses, keeping what was typed.
class OlderNameIndex : public Header {
 protected:
  void SetUp() override {
    Header::SetUp();
    // The base class has already opened a database with the present index. It has to be closed
    // before its files are removed and made again under the same name.
    vx::btClose(vx::dbhandle);
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"}) std::remove(f);
    ASSERT_EQ(vx::companycreate("veldrix", vx::companyindexold), 1);
    vx::dbhandle = vx::btOpen("veldrix");
    ASSERT_NE(vx::dbhandle, 0);
    // Proves that the old index is really in use; otherwise the tests below would run on the
    // present one and show nothing. A fatal failure in SetUp keeps the test body from running.
    ASSERT_EQ(vx::nameindexkind(vx::dbhandle), vx::NAMEIX_OLDER);
  }
};

TEST_F(OlderNameIndex, NamesAlikeInTwentyCharactersAreRefusedWithTheReason) {
  add(company("University of California Berkeley", "Teaching", "8221"));
  p.type("University of California Davis\r\r\r\r\r\r\rResearch\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdradd(); }));
  EXPECT_EQ(trimmed(24), "a company whose name starts with the same 20 characters is on file");
  EXPECT_EQ(trimmed(22).substr(0, 14), "company name :");
  EXPECT_STREQ(vx::curcompany.product, "Research");
  // Berkeley alone is on file. The same pair of names is stored without complaint under the
  // present index.
  EXPECT_EQ(reopen(), 1);
}

TEST_F(OlderNameIndex, AddChangeFindAndBrowseStillWork) {
  add(company("University of California Berkeley", "Teaching", "8221"));
  p.type("UC Davis\r\r\r\r\r\r\rResearch\r\x1by\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdradd(); }));
  EXPECT_EQ(result, 1);
  // The company just added is the one being changed. Its new name shares its first 20 characters
  // with Berkeley, so a change is refused as an add would be.
  p.type("University of California Davis\r\x1by\r");
  ASSERT_FALSE(run([] { vx::hdrchange(); }));
  EXPECT_EQ(trimmed(24), "a company whose name starts with the same 20 characters is on file");
  EXPECT_EQ(reopen(), 2);
  // The buffer still holds the refused name, so the record is read back from the file to show that
  // it kept its old one.
  EXPECT_EQ(vx::hdrfind("uc davis"), 1);
  EXPECT_STREQ(vx::curcompany.product, "Research");
  vx::CompanyRecord r;
  ASSERT_EQ(vx::btFirst(vx::dbhandle, &r), 1);
  // In name order UC comes before Un, so the company added last is read first.
  EXPECT_STREQ(r.name, "UC Davis");
  ASSERT_EQ(vx::btNext(vx::dbhandle, &r), 1);
  EXPECT_STREQ(r.name, "University of California Berke");
}

TEST_F(Header, AddStoredRenewsRoomLeft) {
  twocompanies("Baker Supply");
  // Room is counted in whole records of 2000 bytes: 85999 / 2000 gives 42, and the 1999 bytes over
  // do not make another.
  p.setfreebytes(2000 * 42 + 1999);
  p.type("Cobalt Labs\r\r\r\r\r\r\rAssays\r\x1by\r");
  int result = -1;
  ASSERT_TRUE(run([&] { result = vx::hdradd(); }));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(vx::roomleft, 42);
  EXPECT_EQ(bytes(stored("Cobalt Labs")), bytes(vx::curcompany));
  EXPECT_EQ(reopen(), 3);
}

TEST_F(Header, AddWithoutRoomDoesNothingAtAll) {
  twocompanies("Baker Supply");
  vx::hdrshow();
  const auto screen = image();
  const vx::CompanyRecord before = vx::curcompany;
  // A key is left waiting, so that a routine which read one would be found out. hdradd is called
  // directly, since it must return without needing any.
  p.type("x");
  // Both no room and less than none must be refused.
  for (int room : {0, -5}) {
    vx::roomleft = room;
    EXPECT_EQ(vx::hdradd(), 0);
    EXPECT_EQ(p.pendingkeys(), 1u);  // no key read
    EXPECT_EQ(image(), screen);
    EXPECT_EQ(bytes(vx::curcompany), bytes(before));
  }
}

// --- required fields -------------------------------------------------------

struct CheckCase {
  const char* name;
  const char* product;
  int field;
  // The text expected on row 24; when nothing is missing, it is the text put there beforehand.
  const char* message;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.field; }

class Check : public Header, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, NamesTheFieldToGoBackTo) {
  VX_SET(vx::curcompany, name, GetParam().name);
  VX_SET(vx::curcompany, product, GetParam().product);
  // A message is put on row 24 first, so that a check which passes can be seen to leave the row
  // alone.
  vx::ttymsg24(vx::colour(vx::COL_CYAN), "before");
  EXPECT_EQ(vx::hdrcheck(), GetParam().field);
  EXPECT_EQ(trimmed(24), GetParam().message);
  // A refusal sounds one tone, and a pass sounds none.
  EXPECT_EQ(p.tones().size(), GetParam().field != 0 ? 1u : 0u);
}

// Fields 1 and 8 are the name and the product. With both empty the answer is 1, so the name is
// looked at first.
INSTANTIATE_TEST_SUITE_P(Fields, Check,
                         ::testing::Values(CheckCase{"", "Widgets", 1, "the company must a name"},
                                           CheckCase{"", "", 1, "the company must a name"},
                                           CheckCase{"Acme", "", 8, "the company must have a product name"},
                                           CheckCase{"Acme", "Widgets", 0, "before"}));

// --- deleting --------------------------------------------------------------

TEST_F(Header, DeleteOnlyOnYes) {
  twocompanies("Acme Tools");
  p.type("n\r");
  EXPECT_EQ(vx::hdrdelete(), 0);
  // After n the record is still counted and the room is unchanged.
  EXPECT_EQ(vx::btCount(vx::dbhandle), 2);
  EXPECT_EQ(vx::roomleft, 100);

  p.type("y\r");
  EXPECT_EQ(vx::hdrdelete(), 1);
  EXPECT_EQ(vx::roomleft, 101);
  vx::CompanyRecord zero;
  vx::companyclear(zero);
  // The buffer is cleared while the database has already moved to the record that followed, so the
  // two no longer match until the caller loads that record.
  EXPECT_EQ(bytes(vx::curcompany), bytes(zero));
  vx::CompanyRecord now;
  ASSERT_GT(vx::btCurrent(vx::dbhandle, &now), 0);
  EXPECT_STREQ(now.name, "Baker Supply");  // the one that followed
  EXPECT_EQ(reopen(), 1);
  // stored gives back a record with an empty name when there is no such company.
  EXPECT_EQ(stored("Acme Tools").name[0], '\0');
}

TEST_F(Header, DeleteRefusedByTheDatabaseChangesNothing) {
  twocompanies("Acme Tools");
  vx::btGoto(vx::dbhandle, 0);  // no current record
  p.type("y\r");
  EXPECT_EQ(vx::hdrdelete(), 0);
  EXPECT_EQ(vx::roomleft, 100);
  // The room and the buffer may change only after the database has really deleted the record; here
  // the company stays on screen.
  EXPECT_STREQ(vx::curcompany.name, "Acme Tools");
  EXPECT_EQ(reopen(), 2);
}

// --- find ------------------------------------------------------------------

TEST_F(Header, FindCutsTheKeyToTheFieldOfTheCurrentIndex) {
  twocompanies("Acme Tools");
  const std::string longkey(80, '9');
  vx::curindex = vx::IX_SIC;
  // The page's curindex and the database's own index are separate settings and have to be changed
  // together, or the key would be cut for one field and looked up in another.
  ASSERT_EQ(vx::btSetIndex(vx::dbhandle, vx::curindex), 1);
  // The key of 80 nines is far longer than the 15 characters of a SIC code. It also lies past
  // every code on file, and the search then settles on the last record, 5149 coming after 3545.
  EXPECT_EQ(vx::hdrfind(longkey.c_str()), 1);
  EXPECT_EQ(bytes(vx::curcompany), bytes(baker()));  // the last SIC code
  vx::curindex = vx::IX_PRODUCT;
  ASSERT_EQ(vx::btSetIndex(vx::dbhandle, vx::curindex), 1);
  // The beginning of a product in another letter case is enough to find Widgets.
  EXPECT_EQ(vx::hdrfind("WIDG"), 1);
  EXPECT_EQ(bytes(vx::curcompany), bytes(acme()));
}

TEST_F(Header, FindInAnEmptyDatabaseFindsNothing) {
  EXPECT_EQ(vx::hdrfind("acme"), 0);
  // With no record to stand on, the database must be left without a current one.
  EXPECT_EQ(vx::btCurrent(vx::dbhandle, nullptr), 0);
}

}  // namespace
}  // namespace vxtest
