// Whole-program runs of the contacts and letters pages: typing, passing
// over closed fields, the sort on save, dropping a contact, n at the save
// question, adding and updating letters.  After each run the database is
// closed as the exit closes it, checked, and the record read back, so what
// the screen said was saved is compared with what is on disk; the record's
// added and changed stamps must come through every save untouched.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "dates/dates.h"
#include "pages/calendar.h"
#include "program/programfixture.h"
#include "shell/shell.h"

namespace vxtest {
namespace {

constexpr const char* kPages = "1\r";
constexpr const char* kEsc = "\x1b";

const vx::Stamp kAdded = (static_cast<vx::Stamp>(vx::datemake(86, 3, 1)) << 16) | 100;
const vx::Stamp kChanged = (static_cast<vx::Stamp>(vx::datemake(86, 11, 20)) << 16) | 200;

vx::DayNumber jan(int d) { return vx::datemake(87, 1, d); }
vx::DayNumber dec86(int d) { return vx::datemake(86, 12, d); }

void put(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::snprintf(slot, size, "%s", text);
}
#define PUT(field, text) put((field), sizeof(field), text)

// The one company of these runs, with its stamps set.
vx::CompanyRecord firm() {
  vx::CompanyRecord r;
  vx::companyclear(r);
  PUT(r.name, "Acme Tools");
  PUT(r.product, "Widgets");
  PUT(r.siccode, "3545");
  r.added = kAdded;
  r.changed = kChanged;
  return r;
}

void contact(vx::CompanyRecord& r, int k, vx::DayNumber d, const char* memo, const char* comment) {
  r.contacts[k].date = d;
  PUT(r.contacts[k].memo, memo);
  PUT(r.contacts[k].comment, comment);
}

class HistoryTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    vx::calreset();
  }

  void installwith(const vx::CompanyRecord& r) {
    writesettings(defaults());
    makedatabase(0);
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    ASSERT_EQ(vx::btAdd(h, &r), 1);
    vx::btClose(h);
  }

  // Closes what the run left open, checks the files and reads the company
  // back; its stamps must be the ones it was installed with.
  vx::CompanyRecord ondisk() {
    vx::shellclose();
    vx::CompanyRecord r;
    vx::companyclear(r);
    vx::DbHandle h = vx::btOpen("veldrix");
    EXPECT_NE(h, 0);
    if (h == 0) return r;
    EXPECT_EQ(vx::btCheck(h), "");
    EXPECT_EQ(vx::btCount(h), 1);
    EXPECT_EQ(vx::btFirst(h, &r), 1);
    vx::btClose(h);
    EXPECT_EQ(+r.added, kAdded);
    EXPECT_EQ(+r.changed, kChanged);
    return r;
  }
  // n characters of row r of a kept screen, from column c.
  static std::string cut(const Shot& s, int r, int c, int n) { return s.row(r).substr(c - 1, n); }
  static std::string bytes(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
  }
  int bells() const { return errorbells(p); }

  // The highlight's attribute: the grey entry with its nibbles swapped.
  static int hilite() {
    const int g = vx::colour(vx::COL_GREY);
    return ((g << 4) | (g >> 4)) & 0xFF;
  }
};

// --- contacts ----------------------------------------------------------

TEST_F(HistoryTest, ContactTypedOnEntry12StandsAtPosition4AfterTheSave) {
  vx::CompanyRecord r = firm();
  for (int k = 0; k < 4; ++k) contact(r, k, dec86(1 + 7 * k), "old", "older visit");
  installwith(r);
  keys({kPastIntro, kPages, "c\r", "\r"});
  for (int i = 0; i < 12; ++i) keys({kDown});  // the date field of entry 12
  keys({"010887\r", "visit\r", "bring samples\r", kEsc});
  then({"y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  // Sorted before the question: the new contact is on row 10.
  const Shot& ask = shots[0];
  EXPECT_EQ(ask.trimmed(22).substr(0, 13), "save changes?");
  EXPECT_EQ(cut(ask, 10, 3, 18), "08 Jan 87 Thursday");
  EXPECT_EQ(cut(ask, 10, 23, 10), "visit     ");
  EXPECT_EQ(cut(ask, 10, 35, 40), "bring samples                           ");
  EXPECT_EQ(cut(ask, 9, 3, 9), "22 Dec 86");
  EXPECT_EQ(trimright(ask.row(18).substr(1, 74)), "");  // entry 12's row is empty again
  EXPECT_EQ(shots[1].trimmed(24), "CHANGED");

  const vx::CompanyRecord d = ondisk();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(+d.contacts[k].date, dec86(1 + 7 * k)) << k;
  EXPECT_EQ(+d.contacts[4].date, jan(8));
  EXPECT_STREQ(d.contacts[4].memo, "visit");
  EXPECT_STREQ(d.contacts[4].comment, "bring samples");
  for (int k = 5; k < vx::kContactCount; ++k) EXPECT_EQ(+d.contacts[k].date, 0) << k;
}

TEST_F(HistoryTest, ABlankMemoDeletesTheContactOnSave) {
  vx::CompanyRecord r = firm();
  contact(r, 0, jan(2), "visit", "the first one");
  contact(r, 1, jan(9), "call", "the second one");
  installwith(r);
  keys({kPastIntro, kPages, "c\r", "\r", kRight, " \r", kEsc});
  then({"y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  // Dropped and sorted: the second contact moved up, its old row is empty.
  EXPECT_EQ(cut(shots[0], 6, 3, 16), "09 Jan 87 Friday");
  EXPECT_EQ(cut(shots[0], 6, 23, 4), "call");
  EXPECT_EQ(cut(shots[0], 6, 35, 14), "the second one");
  EXPECT_EQ(trimright(shots[0].row(7).substr(1, 74)), "");
  EXPECT_EQ(shots[1].trimmed(24), "CHANGED");
  const vx::CompanyRecord d = ondisk();
  EXPECT_EQ(+d.contacts[0].date, jan(9));
  EXPECT_STREQ(d.contacts[0].memo, "call");
  EXPECT_EQ(+d.contacts[1].date, 0);
}

TEST_F(HistoryTest, MemoAndCommentOfAnEmptyEntryArePassedOverBothWays) {
  installwith(firm());
  keys({kPastIntro, kPages, "c\r", "\r"});
  then({kRight});  // from the date of entry 0: memo and comment passed over
  then({kLeft});   // back from the date of entry 1
  then({"\r"});    // Enter too
  then({kEsc});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  const struct {
    int row;
    const char* question;
  } want[] = {{6, "date :"}, {7, "date :"}, {6, "date :"}, {7, "date :"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shots[i].trimmed(22).substr(0, 6), want[i].question);
    EXPECT_EQ(shots[i].attr(want[i].row, 3), hilite());
    EXPECT_NE(shots[i].attr(6, 23), hilite());  // the memo field was never highlighted last
  }
  EXPECT_EQ(shots[4].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(+ondisk().contacts[0].date, 0);
}

TEST_F(HistoryTest, NoAtTheSaveQuestionRestoresTheContacts) {
  vx::CompanyRecord r = firm();
  contact(r, 0, jan(2), "visit", "the first one");
  installwith(r);
  const std::string before = bytes(r.contacts, sizeof r.contacts);
  keys({kPastIntro, kPages, "c\r", "\r", "020187\r", "lunch\r", "noon\r", kEsc});
  then({"n\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(cut(shots[0], 6, 3, 9), "01 Feb 87");  // entry 0 retyped
  EXPECT_EQ(cut(shots[0], 6, 23, 5), "lunch");
  EXPECT_EQ(cut(shots[0], 6, 35, 4), "noon");
  EXPECT_EQ(cut(shots[1], 6, 3, 16), "02 Jan 87 Friday");
  EXPECT_EQ(cut(shots[1], 6, 23, 5), "visit");
  EXPECT_EQ(cut(shots[1], 6, 35, 13), "the first one");
  EXPECT_EQ(trimright(shots[1].row(7).substr(1, 74)), "");
  EXPECT_EQ(shots[1].trimmed(24), "NOT CHANGED");
  const vx::CompanyRecord d = ondisk();
  EXPECT_EQ(bytes(d.contacts, sizeof d.contacts), before);
}

TEST_F(HistoryTest, EscAtTheFirstContactFieldChangesNothing) {
  vx::CompanyRecord r = firm();
  contact(r, 0, jan(2), "visit", "the first one");
  installwith(r);
  keys({kPastIntro, kPages, "c\r", "\r", kEsc});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(+ondisk().contacts[0].date, jan(2));
}

// --- letters -----------------------------------------------------------

vx::CompanyRecord fifteenletters() {
  vx::CompanyRecord r = firm();
  for (int k = 0; k < vx::kLetterDepth; ++k) {
    r.letters[k].date = dec86(30 - k);
    r.letters[k].status = k % 2 ? 'R' : 'S';
    char memo[21];
    std::snprintf(memo, sizeof memo, "letter %d", k);
    PUT(r.letters[k].memo, memo);
  }
  // The reserved slot holds bytes no page may show or change.
  std::memset(&r.letters[15], 0x5A, sizeof r.letters[15]);
  return r;
}

TEST_F(HistoryTest, AddOnFifteenLettersDropsTheOldestAndHeadsWithTodaySent) {
  const vx::CompanyRecord r = fifteenletters();
  installwith(r);
  keys({kPastIntro, kPages, "l\r", "\r"});
  then({"a\r"});
  then({"\r", "\r", "catalog\r", kEsc});
  then({"y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].trimmed(23), "Choices: ENTER=update Add");
  EXPECT_EQ(shots[0].attr(23, 10), vx::colourbright(vx::COL_GREEN));
  EXPECT_EQ(shots[0].trimmed(22).substr(0, 7), "option:");
  // After the push: today on top, SENT, the old newest below it.
  EXPECT_EQ(cut(shots[1], 6, 3, 17), "05 Jan 87  Monday");
  EXPECT_EQ(cut(shots[1], 6, 27, 8), "SENT    ");
  EXPECT_EQ(trimright(cut(shots[1], 6, 42, 20)), "");
  EXPECT_EQ(cut(shots[1], 7, 3, 18), "30 Dec 86  Tuesday");
  EXPECT_EQ(cut(shots[1], 7, 42, 8), "letter 0");
  EXPECT_EQ(cut(shots[1], 20, 42, 9), "letter 13");
  EXPECT_EQ(shots[1].trimmed(23), "");
  EXPECT_EQ(shots[2].trimmed(22).substr(0, 13), "save changes?");
  EXPECT_EQ(cut(shots[2], 6, 42, 7), "catalog");
  EXPECT_EQ(shots[3].trimmed(24), "CHANGED");

  const vx::CompanyRecord d = ondisk();
  EXPECT_EQ(+d.letters[0].date, jan(5));
  EXPECT_EQ(d.letters[0].status, 'S');
  EXPECT_STREQ(d.letters[0].memo, "catalog");
  for (int k = 1; k < vx::kLetterDepth; ++k)
    EXPECT_EQ(bytes(&d.letters[k], sizeof d.letters[k]), bytes(&r.letters[k - 1], sizeof r.letters[k]))
        << k;
  EXPECT_EQ(bytes(&d.letters[15], sizeof d.letters[15]), bytes(&r.letters[15], sizeof r.letters[15]));
}

TEST_F(HistoryTest, AddThenNoOrNothingTypedLeavesTheLettersAsTheyWere) {
  const vx::CompanyRecord r = fifteenletters();
  installwith(r);
  keys({kPastIntro, kPages, "l\r", "\r", "a\r", kEsc});  // nothing typed
  then({"\r", "a\r", "\r", "\r", "note\r", kEsc});       // typed, then n
  then({"n\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(cut(shots[0], 6, 3, 9), "30 Dec 86");
  EXPECT_EQ(shots[2].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(cut(shots[2], 6, 3, 9), "30 Dec 86");
  EXPECT_EQ(cut(shots[2], 6, 42, 8), "letter 0");
  EXPECT_EQ(cut(shots[2], 20, 3, 9), "16 Dec 86");
  EXPECT_EQ(cut(shots[2], 20, 42, 9), "letter 14");
  const vx::CompanyRecord d = ondisk();
  EXPECT_EQ(bytes(d.letters, sizeof d.letters), bytes(r.letters, sizeof r.letters));
}

TEST_F(HistoryTest, UpdateOnAnEmptyLogCreatesTheFirstLetterOnceADateIsTyped) {
  vx::CompanyRecord r = firm();
  std::memset(&r.letters[15], 0x5A, sizeof r.letters[15]);
  installwith(r);
  keys({kPastIntro, kPages, "l\r", "\r", "\r"});  // Enter: update
  then({"\r"});          // no date: status and memo passed over, back to the date
  then({"010587\r"});    // a date: the status is open now
  then({"r\r"});
  then({kLeft, "s\r"});  // back to the status
  then({"thanks\r", kEsc});
  then({"y\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots[0].trimmed(22).substr(0, 11), "letter date");
  EXPECT_EQ(shots[1].trimmed(22).substr(0, 11), "letter date");
  EXPECT_EQ(shots[1].attr(6, 3), hilite());
  EXPECT_EQ(trimright(shots[1].row(6).substr(1, 74)), "");
  EXPECT_EQ(shots[2].row(22).substr(0, 33), "letter status (Received Sent) :  ");
  EXPECT_EQ(cut(shots[2], 6, 3, 17), "05 Jan 87  Monday");
  EXPECT_EQ(cut(shots[3], 6, 27, 8), "RECEIVED");
  EXPECT_EQ(shots[3].row(22).substr(0, 14), "letter memo:  ");
  EXPECT_EQ(cut(shots[4], 6, 27, 8), "SENT    ");
  EXPECT_EQ(shots[5].trimmed(22).substr(0, 13), "save changes?");
  EXPECT_EQ(shots[6].trimmed(24), "CHANGED");

  const vx::CompanyRecord d = ondisk();
  EXPECT_EQ(+d.letters[0].date, jan(5));
  EXPECT_EQ(d.letters[0].status, 'S');
  EXPECT_STREQ(d.letters[0].memo, "thanks");
  for (int k = 1; k < vx::kLetterDepth; ++k) EXPECT_EQ(+d.letters[k].date, 0) << k;
  EXPECT_EQ(bytes(&d.letters[15], sizeof d.letters[15]), bytes(&r.letters[15], sizeof r.letters[15]));
}

TEST_F(HistoryTest, EscAtTheLetterOptionChangesNothing) {
  const vx::CompanyRecord r = fifteenletters();
  installwith(r);
  keys({kPastIntro, kPages, "l\r", "\r", kEsc});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24), "NOT CHANGED");
  EXPECT_EQ(shots[0].trimmed(23).substr(0, 5), "PAGE:");
  EXPECT_EQ(bytes(ondisk().letters, sizeof r.letters), bytes(r.letters, sizeof r.letters));
}

}  // namespace
}  // namespace vxtest
