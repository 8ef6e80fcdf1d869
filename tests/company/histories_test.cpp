// The history stacks of the company record: the letters log (push, pop and
// the lookup by day) and the dated contacts (the sort after an edit and the
// lookup by day).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "company/contacts.h"
#include "company/letters.h"
#include "company/record.h"

namespace vx {
namespace {

std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// A record whose 15 letters are dated 100 (newest, slot 0) down to 86 and
// whose reserved slot holds 0x5A bytes.
CompanyRecord fullletters() {
  CompanyRecord r;
  companyclear(r);
  for (int i = 0; i < kLetterDepth; ++i) {
    r.letters[i].date = static_cast<DayNumber>(100 - i);
    r.letters[i].status = i % 2 ? 'R' : 'S';
    std::snprintf(r.letters[i].memo, sizeof r.letters[i].memo, "memo %d", i);
  }
  std::memset(&r.letters[15], 0x5A, sizeof r.letters[15]);
  return r;
}

TEST(LetterLog, PushMovesDownLosesTheFifteenthAndKeepsTheReservedSlot) {
  const CompanyRecord before = fullletters();
  CompanyRecord r = before;
  letterpush(r);
  // Slot 0 is left for the caller and still holds the old newest letter.
  EXPECT_EQ(bytes(&r.letters[0], sizeof(LetterEntry)), bytes(&before.letters[0], sizeof(LetterEntry)));
  for (int i = 1; i < kLetterDepth; ++i)
    EXPECT_EQ(bytes(&r.letters[i], sizeof(LetterEntry)), bytes(&before.letters[i - 1], sizeof(LetterEntry)))
        << i;
  EXPECT_EQ(bytes(&r.letters[15], sizeof(LetterEntry)), bytes(&before.letters[15], sizeof(LetterEntry)));
  // Nothing else in the record moved.
  EXPECT_EQ(bytes(&r, offsetof(CompanyRecord, letters)), bytes(&before, offsetof(CompanyRecord, letters)));
  EXPECT_EQ(bytes(r.contacts, sizeof r.contacts + 8), bytes(before.contacts, sizeof r.contacts + 8));
}

TEST(LetterLog, PopAfterPushGivesBackAllButTheLostLetter) {
  const CompanyRecord before = fullletters();
  CompanyRecord r = before;
  letterpush(r);
  r.letters[0].date = 200;
  r.letters[0].status = 'S';
  std::strcpy(r.letters[0].memo, "new");
  letterpop(r);
  for (int i = 0; i < kLetterDepth - 1; ++i)
    EXPECT_EQ(bytes(&r.letters[i], sizeof(LetterEntry)), bytes(&before.letters[i], sizeof(LetterEntry)))
        << i;
  // Slot 14 keeps what it held: a copy of slot 13.
  EXPECT_EQ(bytes(&r.letters[14], sizeof(LetterEntry)), bytes(&before.letters[13], sizeof(LetterEntry)));
  EXPECT_EQ(bytes(&r.letters[15], sizeof(LetterEntry)), bytes(&before.letters[15], sizeof(LetterEntry)));
}

TEST(LetterLog, LetteronFindsTheFirstLetterOfADayAndStopsAtAnEmptySlot) {
  CompanyRecord r;
  companyclear(r);
  r.letters[0] = {50, 'R', "a"};
  r.letters[1] = {40, 'S', "b"};
  r.letters[2] = {40, 'R', "c"};  // the same day again: the first one counts
  r.letters[4] = {30, 'R', "after a gap"};
  std::memset(&r.letters[15], 0, sizeof r.letters[15]);
  r.letters[15].date = 20;  // the reserved slot is never read
  EXPECT_EQ(letteron(r, 50), 'R');
  EXPECT_EQ(letteron(r, 40), 'S');
  EXPECT_EQ(letteron(r, 30), 0);
  EXPECT_EQ(letteron(r, 20), 0);
  EXPECT_EQ(letteron(r, 0), 0);
}

void contact(CompanyRecord& r, int k, DayNumber d, const char* memo, const char* comment = "") {
  r.contacts[k].date = d;
  std::snprintf(r.contacts[k].memo, sizeof r.contacts[k].memo, "%s", memo);
  std::snprintf(r.contacts[k].comment, sizeof r.contacts[k].comment, "%s", comment);
}

std::vector<int> dates(const CompanyRecord& r) {
  std::vector<int> d;
  for (const ContactEntry& e : r.contacts) d.push_back(e.date);
  return d;
}

TEST(ContactsSort, DropsEntriesWithoutMemoAndSortsTheRestByDate) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> in;  // date, memo per position
    std::vector<int> out;                         // dates after the sort
    std::vector<std::string> memos;               // memos of the dated ones
  };
  const Case cases[] = {
      {"new one typed on entry 12", {{10, "a"}, {20, "b"}, {30, "c"}, {40, "d"}, {0, ""}, {0, ""}, {0, ""},
                                     {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {35, "new"}},
       {10, 20, 30, 35, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"a", "b", "c", "new", "d"}},
      {"memo cleared", {{10, "a"}, {20, ""}, {30, "c"}},
       {10, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"a", "c"}},
      {"reverse order", {{65000, "z"}, {300, "y"}, {2, "x"}},
       {2, 300, 65000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"x", "y", "z"}},
      {"a memo without a date stays dropped", {{0, "m"}, {5, "a"}},
       {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"a"}},
      {"the last day with a memo is kept", {{kContactLast, "end"}, {7, "a"}},
       {7, kContactLast, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"a", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompanyRecord r;
    companyclear(r);
    for (size_t k = 0; k < c.in.size(); ++k)
      contact(r, static_cast<int>(k), static_cast<DayNumber>(c.in[k].first), c.in[k].second, "comment");
    const uint32_t added = r.added = 0x11112222;
    contactssort(r);
    EXPECT_EQ(dates(r), c.out);
    std::vector<std::string> memos;
    for (const ContactEntry& e : r.contacts)
      if (e.date != 0) memos.emplace_back(e.memo);
    EXPECT_EQ(memos, c.memos);
    EXPECT_EQ(+r.added, added);
  }
}

TEST(ContactsSort, ADroppedEntryKeepsItsBytesInTheSlot) {
  CompanyRecord r;
  companyclear(r);
  contact(r, 0, 10, "", "left behind");
  contact(r, 1, 5, "kept");
  contactssort(r);
  EXPECT_EQ(+r.contacts[0].date, 5);
  EXPECT_EQ(+r.contacts[1].date, 0);
  EXPECT_STREQ(r.contacts[1].comment, "left behind");
}

TEST(ContactsLookup, ContactonFindsTheFirstOfADayAndStopsAtAnEmptyEntry) {
  CompanyRecord r;
  companyclear(r);
  contact(r, 0, 10, "a");
  contact(r, 1, 20, "b");
  contact(r, 2, 20, "c");
  contact(r, 4, 30, "after a gap");
  EXPECT_EQ(contacton(r, 10), 0);
  EXPECT_EQ(contacton(r, 20), 1);
  EXPECT_EQ(contacton(r, 30), -1);
  EXPECT_EQ(contacton(r, 0), -1);
}

}  // namespace
}  // namespace vx
