// The search of every field: which field a text is found in (and which
// slots do not count), and the search of a company database on real files
// in the order of its current index, round from the company shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/tempdir.h"
#include "company/companysearch.h"
#include "company/record.h"
#include "console/casefold.h"
#include "console/utf8.h"
#include "storage/database.h"
#include "storage/dbtable.h"

namespace vx {
namespace {

CompanyRecord base() {
  CompanyRecord r;
  companyclear(r);
  std::strcpy(r.name, "Plain Co");
  std::strcpy(r.product, "Things");
  return r;
}

std::string cp437(const char* utf8) {
  std::string out;
  int unmapped = 0;
  EXPECT_TRUE(utf8tocp437(utf8, &out, &unmapped));
  return out;
}

int matchof(const CompanyRecord& r, const char* text) { return companymatch(r, strfolded(cp437(text))); }
std::string foundin(const CompanyRecord& r, const char* text) { return searchfieldname(matchof(r, text)); }

TEST(CompanyMatch, EachFieldIsFoundByItsName) {
  struct Case {
    const char* field;
    void (*put)(CompanyRecord&);
  } cases[] = {
      {"COMPANY", [](CompanyRecord& r) { std::strcpy(r.name, "Zebra Works"); }},
      {"ADDRESS1", [](CompanyRecord& r) { std::strcpy(r.address1, "1 Zebra Road"); }},
      {"ADDRESS2", [](CompanyRecord& r) { std::strcpy(r.address2, "Zebra House"); }},
      {"CITY", [](CompanyRecord& r) { std::strcpy(r.city, "Zebraton"); }},
      {"STATE", [](CompanyRecord& r) { std::strcpy(r.state, "ZE"); }},
      {"ZIP", [](CompanyRecord& r) { std::strcpy(r.zip, "ZEBRA1"); }},
      {"CONTACT", [](CompanyRecord& r) { std::strcpy(r.contact, "Ann Zebra"); }},
      {"DEAR", [](CompanyRecord& r) { std::strcpy(r.dear, "Ms Zebra"); }},
      {"TITLE", [](CompanyRecord& r) { std::strcpy(r.title, "Zebra keeper"); }},
      {"PRODUCT", [](CompanyRecord& r) { std::strcpy(r.product, "Zebra feed"); }},
      {"SIC", [](CompanyRecord& r) { std::strcpy(r.siccode, "ZEBRA-9"); }},
      {"MEMO", [](CompanyRecord& r) { std::strcpy(r.memo, "likes zebras"); }},
      {"PHONE 1", [](CompanyRecord& r) { std::strcpy(r.phone1, "555-ZEBRA"); }},
      {"PHONE 2", [](CompanyRecord& r) { std::strcpy(r.phone2, "555-ZEBRA"); }},
      {"CONTACT MEMO", [](CompanyRecord& r) {
         r.contacts[3].date = 40000;
         std::strcpy(r.contacts[3].memo, "zebra");
       }},
      {"CONTACT COMMENT", [](CompanyRecord& r) {
         r.contacts[14].date = 40000;
         std::strcpy(r.contacts[14].memo, "call");
         std::strcpy(r.contacts[14].comment, "about the zebra order");
       }},
      {"CALL MESSAGE", [](CompanyRecord& r) {
         r.calls[14].when = 1;
         std::strcpy(r.calls[14].message, "zebra stripes");
       }},
      {"LETTER MEMO", [](CompanyRecord& r) {
         r.letters[0].date = 1;
         std::strcpy(r.letters[0].memo, "zebra brochure");
       }},
  };
  static_assert(sizeof cases / sizeof cases[0] == kSearchFields);
  for (const Case& c : cases) {
    CompanyRecord r = base();
    c.put(r);
    // The state slot holds two letters only.
    EXPECT_EQ(foundin(r, std::string(c.field) == "STATE" ? "zE" : "zEbRa"), c.field);
  }
  EXPECT_EQ(matchof(base(), "zebra"), -1);
  EXPECT_STREQ(searchfieldname(-1), "");
  EXPECT_STREQ(searchfieldname(kSearchFields), "");
}

TEST(CompanyMatch, EmptyEntriesAndOldBytesDoNotCount) {
  CompanyRecord r = base();
  // A contact without a date, a call without a stamp, the reserved letter
  // slot and the bytes after a field's end all hold the text.
  std::strcpy(r.contacts[0].memo, "ghost");
  std::strcpy(r.calls[0].message, "ghost");
  r.letters[15].date = 9;
  std::strcpy(r.letters[15].memo, "ghost");
  std::strcpy(r.memo + 10, "ghost");
  EXPECT_EQ(matchof(r, "ghost"), -1);
  // A record without a name is no company.
  CompanyRecord none = base();
  none.name[0] = 0;
  std::strcpy(none.memo, "ghost");
  EXPECT_EQ(matchof(none, "ghost"), -1);
}

TEST(CompanyMatch, FirstFieldInOrderWinsAndAccentsFoldToo) {
  CompanyRecord r = base();
  std::strcpy(r.name, cp437("Müller & Söhne GmbH").c_str());
  std::strcpy(r.memo, cp437("ask MÜLLER").c_str());
  r.contacts[0].date = 5;
  std::strcpy(r.contacts[0].memo, "visit");
  std::strcpy(r.contacts[0].comment, "bring samples");
  r.contacts[1].date = 6;
  std::strcpy(r.contacts[1].memo, "samples");
  EXPECT_EQ(foundin(r, "MÜLLER"), "COMPANY");
  EXPECT_EQ(foundin(r, "söhne"), "COMPANY");
  EXPECT_EQ(foundin(r, "ASK mü"), "MEMO");
  // A memo anywhere among the contacts comes before every comment.
  EXPECT_EQ(foundin(r, "samples"), "CONTACT MEMO");
  EXPECT_EQ(matchof(r, "Muller"), -1) << "an accent is not dropped";
}

// A database of 12 companies whose product order differs from their name
// order; "needle" is in the memo of some.
class CompanySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxsearch"));
    ASSERT_EQ(companycreate("co"), 1);
    h_ = btOpen("co");
    ASSERT_GT(h_, 0);
    for (int i = 0; i < 12; ++i) {
      CompanyRecord r = base();
      std::snprintf(r.name, sizeof r.name, "Firm %02d", i);
      // Product order: Firm 11, 10, ... 00.
      std::snprintf(r.product, sizeof r.product, "Product %02d", 11 - i);
      if (i == 2 || i == 7 || i == 9) std::strcpy(r.memo, "the needle");
      ASSERT_EQ(btAdd(h_, &r), 1);
    }
    ASSERT_EQ(btSetIndex(h_, 1), 1);
  }
  void TearDown() override {
    btAbandonAll();
    tmp_.leave();
  }
  void go(const char* name) {
    CompanyRecord r = base();
    std::strcpy(r.name, name);
    btSetIndex(h_, 0);
    ASSERT_EQ(btFindExact(h_, &r), 1);
    ASSERT_EQ(btSetIndex(h_, 1), 1);
  }
  std::string current() {
    CompanyRecord r;
    btCurrent(h_, &r);
    return r.name;
  }
  vxtest::TempWorkDir tmp_;
  DbHandle h_ = 0;
};

TEST_F(CompanySearch, FindsTheNextInIndexOrderAndGoesRound) {
  ASSERT_NO_FATAL_FAILURE(go("Firm 11"));  // the first in product order
  CompanyRecord got;
  int field = -1;
  const char* const expect[] = {"Firm 09", "Firm 07", "Firm 02", "Firm 09"};
  for (const char* name : expect) {
    ASSERT_EQ(companysearch(h_, "NEEDLE", got, &field), 1);
    EXPECT_STREQ(got.name, name);
    EXPECT_EQ(current(), name) << "the company found is the current one";
    EXPECT_STREQ(searchfieldname(field), "MEMO");
  }
  // The next move in the index goes on from the company found.
  ASSERT_EQ(btNext(h_, &got), 1);
  EXPECT_STREQ(got.name, "Firm 08");
}

TEST_F(CompanySearch, TheCompanyShownComesLastAndNothingFoundKeepsIt) {
  CompanyRecord r = base();
  std::strcpy(r.name, "Firm 05");
  btSetIndex(h_, 0);
  ASSERT_EQ(btFindExact(h_, &r), 1);
  std::strcpy(r.memo, "only here");
  ASSERT_EQ(btUpdate(h_, &r), 1);
  ASSERT_EQ(btSetIndex(h_, 1), 1);

  CompanyRecord got = base();
  std::strcpy(got.name, "untouched");
  int field = -1;
  EXPECT_EQ(companysearch(h_, "only HERE", got, &field), 1);
  EXPECT_STREQ(got.name, "Firm 05");
  EXPECT_EQ(current(), "Firm 05");

  std::strcpy(got.name, "untouched");
  EXPECT_EQ(companysearch(h_, "found nowhere", got, &field), 0);
  EXPECT_EQ(companysearch(h_, "", got, &field), 0);
  EXPECT_STREQ(got.name, "untouched");
  EXPECT_EQ(current(), "Firm 05");
  EXPECT_EQ(companysearch(0, "needle", got, &field), -1);
}

TEST_F(CompanySearch, ADeletedCompanyIsNotFound) {
  ASSERT_NO_FATAL_FAILURE(go("Firm 07"));
  ASSERT_EQ(btDelete(h_), 1);
  ASSERT_NO_FATAL_FAILURE(go("Firm 08"));
  CompanyRecord got;
  int field = -1;
  ASSERT_EQ(companysearch(h_, "needle", got, &field), 1);
  EXPECT_STREQ(got.name, "Firm 02");
  // Deleting the others leaves nothing to find; the blocks that held them
  // are still in the file.
  ASSERT_EQ(btDelete(h_), 1);
  ASSERT_NO_FATAL_FAILURE(go("Firm 09"));
  ASSERT_EQ(btDelete(h_), 1);
  EXPECT_EQ(companysearch(h_, "needle", got, &field), 0);
}

}  // namespace
}  // namespace vx
