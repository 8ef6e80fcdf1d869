// The company record: byte layout on disk, code letters, the stack
// insertion of calls and letters, and the three indexes on a real database.
#include "company/record.h"
#include "company/nameindex.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/tempdir.h"
#include "platform/scripted.h"
#include "storage/database.h"

namespace vx {
namespace {

TEST(RecordLayout, FieldsLandAtTheirOffsetsLittleEndian) {
  CompanyRecord r;
  companyclear(r);
  std::strcpy(r.product, "Widgets");
  std::strcpy(r.siccode, "3599");
  r.codes = 0x0809;
  r.calls[1].when = 0x12345678;
  r.calls[1].elapsed = -2;
  r.letters[15].memo[20] = 'x';
  r.contacts[14].comment[40] = 'y';
  r.changed = 0xA1B2C3D4;

  const auto* b = reinterpret_cast<const unsigned char*>(&r);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 209)), "Widgets");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 240)), "3599");
  EXPECT_EQ(b[329], 0x09);
  EXPECT_EQ(b[330], 0x08);
  // calls[1] starts at 331 + 38
  EXPECT_EQ(b[369], 0x78);
  EXPECT_EQ(b[372], 0x12);
  EXPECT_EQ(b[373], 0xFE);
  EXPECT_EQ(b[374], 0xFF);
  EXPECT_EQ(b[901 + 15 * 24 + 23], 'x');  // last byte of the reserved slot
  EXPECT_EQ(b[1285 + 14 * 54 + 53], 'y');  // last byte of the contacts
  EXPECT_EQ(b[2099], 0xD4);
  EXPECT_EQ(b[2102], 0xA1);
}

TEST(RecordCodes, LettersOfASet) {
  struct Case {
    uint16_t codes;
    const char* letters;
  } cases[] = {
      {0x0000, ""},
      {0x0809, "ADL"},
      {0x0001, "A"},
      {0x0800, "L"},
      {0x0FFF, "ABCDEFGHIJKL"},
      {0xF000, ""},      // bits above L are not codes
      {0xF802, "BL"},
  };
  for (const auto& c : cases) EXPECT_STREQ(codeletters(c.codes), c.letters) << c.codes;
}

TEST(RecordCodes, ResultLivesInOneBufferOverwrittenByTheNextCall) {
  const char* first = codeletters(0x0FFF);
  const char* second = codeletters(0x0002);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "B");
}

TEST(RecordCodes, SetFromLetters) {
  struct Case {
    const char* letters;
    uint16_t codes;
  } cases[] = {
      {"ADL", 0x0809}, {"adl", 0x0809}, {"LDA", 0x0809}, {"A D L", 0x0809},
      {"", 0},         {"MZ9*", 0},     {"AA", 0x0001},  {"abcdefghijkl", 0x0FFF},
  };
  for (const auto& c : cases) EXPECT_EQ(codesfromletters(c.letters), c.codes) << c.letters;
  // Round trip over every set of the twelve codes.
  for (unsigned set = 0; set < 0x1000; ++set)
    ASSERT_EQ(codesfromletters(codeletters(static_cast<uint16_t>(set))), set);
}

CallEntry call(uint32_t when, const char* msg) {
  CallEntry e{};
  e.when = when;
  e.status = 'o';
  std::strncpy(e.message, msg, sizeof e.message - 1);
  return e;
}

TEST(RecordStacks, CallsPushDownAndTheSixteenthDropsTheOldest) {
  CompanyRecord r;
  companyclear(r);
  callinsert(r, call(1, "first"));
  callinsert(r, call(2, "second"));
  EXPECT_EQ(+r.calls[0].when, 2u);
  EXPECT_STREQ(r.calls[0].message, "second");
  EXPECT_EQ(+r.calls[1].when, 1u);
  for (int i = 2; i < kCallDepth; ++i) EXPECT_EQ(+r.calls[i].when, 0u) << i;

  for (uint32_t w = 3; w <= 16; ++w) callinsert(r, call(w, "more"));
  // 16 calls made: 16 is newest, 2 is in position 14, 1 has fallen off.
  for (int i = 0; i < kCallDepth; ++i) EXPECT_EQ(+r.calls[i].when, 16u - i) << i;
  // Nothing after the log was touched.
  EXPECT_EQ(+r.letters[0].date, 0);
}

TEST(RecordStacks, LettersPushDownAndLeaveTheReservedSlot) {
  CompanyRecord r;
  companyclear(r);
  std::memset(&r.letters[15], 0x5A, sizeof r.letters[15]);
  for (uint16_t d = 1; d <= 16; ++d) {
    LetterEntry e{};
    e.date = d;
    e.status = 'S';
    std::strcpy(e.memo, "Invoice");
    letterinsert(r, e);
  }
  for (int i = 0; i < kLetterDepth; ++i) {
    EXPECT_EQ(+r.letters[i].date, 16 - i) << i;
    EXPECT_STREQ(r.letters[i].memo, "Invoice");
  }
  const auto* reserved = reinterpret_cast<const unsigned char*>(&r.letters[15]);
  for (size_t i = 0; i < sizeof(LetterEntry); ++i) EXPECT_EQ(reserved[i], 0x5A) << i;
  EXPECT_EQ(+r.contacts[0].date, 0);
}

// A company database made by companycreate in a fresh temporary directory.
class CompanyDb : public ::testing::Test {
 protected:
  void SetUp() override {
    setplatform(&plat_);
    ASSERT_NO_FATAL_FAILURE(tmp_.make("vxrec"));
    dir_ = tmp_.path();
    base_ = (dir_ / "veldrix").string();
    ASSERT_EQ(companycreate(base_.c_str()), 1);
    h_ = btOpen(base_.c_str());
    ASSERT_GT(h_, 0);
  }
  void TearDown() override {
    if (h_ > 0) btClose(h_);
    tmp_.remove();
  }
  static CompanyRecord company(const char* name, const char* product, const char* sic) {
    CompanyRecord r;
    companyclear(r);
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.product, product, sizeof r.product - 1);
    std::strncpy(r.siccode, sic, sizeof r.siccode - 1);
    return r;
  }
  ScriptedPlatform plat_;
  vxtest::TempDir tmp_;
  std::filesystem::path dir_;
  std::string base_;
  DbHandle h_ = 0;
};

TEST_F(CompanyDb, CreatesFiveFilesWithTheThreeKeyDefinitions) {
  for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"})
    EXPECT_TRUE(std::filesystem::exists(base_ + ext)) << ext;
  EXPECT_FALSE(std::filesystem::exists(base_ + ".nx3"));
  EXPECT_EQ(btRecLen(h_), 2103);
  KeyDef defs[kMaxIndexes];
  ASSERT_EQ(btKeyDefs(h_, defs), 3);
  EXPECT_EQ(defs[0].offset, 0);
  EXPECT_EQ(defs[0].length, 17);
  EXPECT_EQ(defs[1].offset, 209);
  EXPECT_EQ(defs[1].length, 17);
  EXPECT_EQ(defs[2].offset, 240);
  EXPECT_EQ(defs[2].length, 15);
  EXPECT_EQ(nameindexdups(h_), 1);
  EXPECT_EQ(nameindexkind(h_), NAMEIX_CURRENT);
  EXPECT_EQ(btCount(h_), 0);
  EXPECT_EQ(btCheck(h_), "");
}

// Both definitions of the name index: the current one keeps every name
// (the header page refuses exact duplicates itself); the older one refuses
// a second name alike in its first 20 characters, case ignored.  Products
// and SIC codes repeat in both.
TEST_F(CompanyDb, WhatEachNameIndexKeeps) {
  struct Case {
    const CompanyIndex* defs;
    NameIndexKind kind;
    int keeps;  // of the four adds below
  } cases[] = {{companyindex, NAMEIX_CURRENT, 4}, {companyindexold, NAMEIX_OLDER, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    btClose(h_);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(companycreate(base_.c_str(), c.defs), 1);
    h_ = btOpen(base_.c_str());
    ASSERT_GT(h_, 0);
    EXPECT_EQ(nameindexkind(h_), c.kind);
    CompanyRecord recs[] = {company("Harbor Tool Works", "Lathes", "3541"),
                            company("Pinecrest Supply Company East", "Lathes", "3541"),
                            company("HARBOR TOOL WORKS", "Drills", "3546"),
                            company("Pinecrest Supply Company West", "Drills", "3546")};
    int kept = 0;
    for (CompanyRecord& r : recs) kept += btAdd(h_, &r);
    EXPECT_EQ(kept, c.keeps);
    EXPECT_EQ(btCount(h_), c.keeps);
    EXPECT_EQ(btCheck(h_), "");
    // The whole-name lookups agree with what was kept.
    EXPECT_NE(nametaken(h_, "harbor tool works", 0), 0);
    EXPECT_EQ(nametaken(h_, "Harbor Tool", 0), 0);
    EXPECT_EQ(nametaken(h_, "Pinecrest Supply Company West", 0) != 0, c.keeps == 4);
    EXPECT_NE(namekeytaken(h_, "Pinecrest Supply Company North", 0), 0);
    CompanyRecord find = company("Pinecrest Supply Company West", "", "");
    ASSERT_EQ(namefind(h_, find), 1);
    EXPECT_STREQ(find.name, c.keeps == 4 ? "Pinecrest Supply Company West" : "Pinecrest Supply Company East");
  }
}

// nametaken leaves the database where it was: the current index and the
// current record, so a change can be stored right after it.
TEST_F(CompanyDb, NameLookupKeepsTheCurrentRecordAndIndex) {
  CompanyRecord a = company("Harbor Tool Works", "Lathes", "3541");
  CompanyRecord b = company("Harbor Tool Works Annex", "Drills", "3546");
  ASSERT_EQ(btAdd(h_, &a), 1);
  ASSERT_EQ(btAdd(h_, &b), 1);
  ASSERT_EQ(btSetIndex(h_, IX_PRODUCT), 1);
  const RecNum current = btCurrent(h_, nullptr);
  const RecNum first = nametaken(h_, "HARBOR TOOL WORKS", 0);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, current);
  EXPECT_EQ(nametaken(h_, "Harbor Tool Works", first), 0) << "its own name does not count";
  EXPECT_EQ(btCurrent(h_, nullptr), current);
  CompanyRecord got;
  ASSERT_EQ(btFirst(h_, &got), 1);
  EXPECT_STREQ(got.product, "Drills") << "still in product order";
}

TEST_F(CompanyDb, EachIndexOrdersByItsField) {
  CompanyRecord recs[] = {
      company("Alder Mills", "Yarn", "2281"),
      company("Birch Optics", "Lenses", "3827"),
      company("Cedar Freight", "Trucking", "4213"),
  };
  for (auto& r : recs) ASSERT_EQ(btAdd(h_, &r), 1);
  struct Case {
    int index;
    const char* order[3];
  } cases[] = {
      {IX_NAME, {"Alder Mills", "Birch Optics", "Cedar Freight"}},
      {IX_PRODUCT, {"Birch Optics", "Cedar Freight", "Alder Mills"}},
      {IX_SIC, {"Alder Mills", "Birch Optics", "Cedar Freight"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(btSetIndex(h_, c.index), 1);
    CompanyRecord got;
    ASSERT_EQ(btFirst(h_, &got), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(got.name, c.order[i]) << "index " << c.index << " position " << i;
      btNext(h_, &got);
    }
    EXPECT_EQ(btStatus(), BT_AT_LAST);
  }
  // The SIC index finds by a leading part of the code.
  CompanyRecord key;
  companyclear(key);
  std::strcpy(key.siccode, "38");
  ASSERT_EQ(btFind(h_, &key), 1);
  EXPECT_STREQ(key.name, "Birch Optics");
}

TEST_F(CompanyDb, CreatingOverExistingFilesEndsTheRun) {
  btClose(h_);
  h_ = 0;
  try {
    companycreate(base_.c_str());
    FAIL() << "companycreate returned over existing files";
  } catch (const ScriptEnd& e) {
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
  }
  // The existing database is still whole.
  h_ = btOpen(base_.c_str());
  ASSERT_GT(h_, 0);
  EXPECT_EQ(btCheck(h_), "");
}

}  // namespace
}  // namespace vx
