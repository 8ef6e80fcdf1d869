// Database handles, error texts, creation and index maintenance.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/errnum.h"
#include "platform/scripted.h"
#include "storage/database.h"
#include "storage/errtext.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

// Runs the database calls against a company database that is created and opened anew for each test
// and starts without records. A test adds records, makes its change, and judges the outcome by
// return values, btStatus, errnum, btCheck and the order of the indexes. The handle h and the
// record buffer b are shared by the helpers and the test bodies. Record numbers start at 2, so the
// first add is record 2. Calling order leaves its index selected and the current record moved, so
// a test must position itself again with btGoto afterwards.
class Db : public StorageTest {
 protected:
  int h = 0;
  std::vector<uint8_t> b = std::vector<uint8_t>(kRecLen);
  void SetUp() override {
    StorageTest::SetUp();
    makecompanydb("co");
    h = btOpen("co");
    ASSERT_GT(h, 0);
  }
  void add(const char* name, const char* prod, const char* sic) {
    // A failed ASSERT leaves only this helper, so the calling test still runs its later steps
    // after a refused add.
    ASSERT_EQ(btAdd(h, company(name, prod, sic).data()), 1) << name;
  }
  // Record names in the order of index i.
  std::vector<std::string> order(int i) {
    std::vector<std::string> v;
    btSetIndex(h, i);
    if (btFirst(h, b.data()) != 1) return v;
    // At the last record btNext still returns 1 and stays there, so the result alone would loop
    // forever; the status BT_MOVED is what ends the walk.
    do v.push_back(field(b, 0, 20));
    while (btNext(h, b.data()) == 1 && btStatus() == BT_MOVED);
    return v;
  }
};

TEST_F(Db, MovesAtTheEndsAndWithoutCurrentRecord) {
  add("Beta", "Steel", "3312");
  add("Alpha", "Paper", "2621");
  add("Gamma", "Paper", "2621");
  // Beta, Alpha and Gamma became records 2, 3 and 4, and an add makes its record the current one.
  EXPECT_EQ(btCurrent(h, nullptr), 4);
  ASSERT_EQ(btLast(h, b.data()), 1);
  EXPECT_EQ(btNext(h, b.data()), 1);
  EXPECT_EQ(btStatus(), BT_AT_LAST);
  EXPECT_EQ(field(b, 0, 20), "Gamma");
  ASSERT_EQ(btFirst(h, b.data()), 1);
  EXPECT_EQ(btPrev(h, b.data()), 1);
  EXPECT_EQ(btStatus(), BT_AT_FIRST);
  // Going to record 0 reports 0 but still clears the current record.
  EXPECT_EQ(btGoto(h, 0), 0);
  EXPECT_EQ(btCurrent(h, nullptr), 0);
  EXPECT_EQ(btNext(h, b.data()), 1) << "no current record: first";
  EXPECT_EQ(field(b, 0, 20), "Alpha");
  // Find beyond every name: the last record.
  std::vector<uint8_t> q = company("Zulu", "", "");
  // q carries the key in and the found record out, so it must be filled again before the next
  // search.
  ASSERT_EQ(btFind(h, q.data()), 1);
  EXPECT_EQ(field(q, 0, 20), "Gamma");
  q = company("be", "", "");
  ASSERT_EQ(btFind(h, q.data()), 1);
  EXPECT_EQ(field(q, 0, 20), "Beta");
  // Another index keeps the current record; next follows its order.
  ASSERT_EQ(btSetIndex(h, 1), 1);
  EXPECT_EQ(btCurrent(h, b.data()), 2);
  ASSERT_EQ(btSetIndex(h, 1), 1);
  ASSERT_EQ(btFirst(h, b.data()), 1);
  EXPECT_EQ(field(b, 0, 20), "Alpha");
  ASSERT_EQ(btNext(h, b.data()), 1);
  EXPECT_EQ(field(b, 0, 20), "Gamma");
  // The indexes are name 0, product 1 and SIC 2, so 3 is the first number out of range.
  EXPECT_EQ(btSetIndex(h, 3), 0);
  EXPECT_EQ(btSetIndex(h, -1), 0);
  // With record number 0 the first match counts, here Alpha's record 3. With another number that
  // very record must hold the key: 4 is Paper too, but 2 is Steel and gives 0.
  EXPECT_EQ(btLocate(h, 1, "paper", 0), 3);
  EXPECT_EQ(btLocate(h, 1, "paper", 4), 4);
  EXPECT_EQ(btLocate(h, 1, "paper", 2), 0);
  EXPECT_EQ(btLocate(h, 7, "paper", 0), 0);
}

TEST_F(Db, RefusedAddChangesNothing) {
  add("Acme", "Widgets", "1");
  add("Bolt", "Widgets", "2");
  ASSERT_EQ(btGoto(h, 2), 1);
  errnum = 0;
  // Names must be unique with case ignored, so ACME collides with Acme, while the product Widgets
  // may repeat.
  EXPECT_EQ(btAdd(h, company("ACME", "Widgets", "3").data()), 0);
  EXPECT_EQ(errnum, ERR_DUPKEY);
  EXPECT_EQ(btCount(h), 2);
  EXPECT_EQ(btCurrent(h, b.data()), 2);
  EXPECT_EQ(field(b, 0, 20), "Acme");
  EXPECT_EQ(btCheck(h), "");
  // The refused record's number is free again.
  add("Cog", "Nuts", "4");
  EXPECT_EQ(btCurrent(h, nullptr), 4);
}

TEST_F(Db, UpdateTouchesOnlyChangedKeysAndUndoesRefusal) {
  add("Acme", "Widgets", "1");   // 2
  add("Bolt", "Widgets", "1");   // 3
  add("Cog", "Widgets", "1");    // 4
  ASSERT_EQ(btGoto(h, 2), 1);
  // Case only: the name key is replaced, product and SIC untouched, so
  // Acme stays first among the equal products.
  ASSERT_EQ(btUpdate(h, company("ACME", "Widgets", "1").data()), 1);
  EXPECT_EQ(order(1), (std::vector<std::string>{"ACME", "Bolt", "Cog"}));
  EXPECT_EQ(btLocate(h, 0, "ACME", 2), 2);
  // A product that changes only in case is re-inserted: it goes last.
  ASSERT_EQ(btGoto(h, 2), 1);
  ASSERT_EQ(btUpdate(h, company("ACME", "WIDGETS", "1").data()), 1);
  EXPECT_EQ(order(1), (std::vector<std::string>{"Bolt", "Cog", "ACME"}));
  // Refused (the new name is Cog's): every index as it was, order too.
  ASSERT_EQ(btSetIndex(h, 0), 1);
  ASSERT_EQ(btGoto(h, 3), 1);
  // The name collides with record 4. If the refusal had taken out Bolt's old product or SIC key
  // and put it back, Bolt would now stand last among its equals in the two order checks.
  EXPECT_EQ(btUpdate(h, company("cog", "Gears", "9").data()), 0);
  EXPECT_EQ(order(1), (std::vector<std::string>{"Bolt", "Cog", "ACME"}));
  EXPECT_EQ(order(2), (std::vector<std::string>{"ACME", "Bolt", "Cog"}));
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btGoto(h, 3), 1);
  EXPECT_EQ(btCurrent(h, b.data()), 3);
  EXPECT_EQ(field(b, kProdOff, 17), "Widgets");
  EXPECT_EQ(btGoto(h, 0), 0);
  EXPECT_EQ(btUpdate(h, b.data()), 0) << "no current record";
}

TEST_F(Db, DeleteMovesToFollowerAndEmpties) {
  add("Acme", "P", "1");
  add("Bolt", "P", "1");
  add("Cog", "P", "1");
  ASSERT_EQ(btGoto(h, 3), 1);
  ASSERT_EQ(btDelete(h), 1);
  // In name order record 4 follows the deleted record 3.
  EXPECT_EQ(btCurrent(h, b.data()), 4);
  ASSERT_EQ(btDelete(h), 1);
  EXPECT_EQ(btCurrent(h, nullptr), 2) << "the last was deleted: the new last";
  ASSERT_EQ(btDelete(h), 1);
  EXPECT_EQ(btCurrent(h, nullptr), 0);
  EXPECT_EQ(btCount(h), 0);
  EXPECT_EQ(btDelete(h), 0);
  EXPECT_EQ(btFirst(h, b.data()), 0);
  EXPECT_EQ(btCheck(h), "");
}

TEST_F(Db, BadHandles) {
  // A bad handle gives -1, distinct from the 0 that a good handle gives for a refusal or an empty
  // database.
  for (int bad : {0, -1, 11, 5}) {
    EXPECT_EQ(btAdd(bad, b.data()), -1);
    EXPECT_EQ(btFirst(bad, b.data()), -1);
    EXPECT_EQ(btCount(bad), -1);
    EXPECT_EQ(btSync(bad), -1);
    EXPECT_EQ(btClose(bad), -1);
    EXPECT_EQ(btAddInx(bad, 0, 4, 0), -1);
  }
}

TEST_F(Db, ErrorTexts) {
  struct Case {
    int num;
    const char* text;
  } cases[] = {{0, "OK"}, {-9, "duplicate key(s)"}, {-22, "bad record offset"},
               {-46, "out of disk space"}, {-100, "error -100"}, {99, "error 99"}};
  for (const Case& c : cases) {
    errnum = c.num;
    EXPECT_STREQ(errtext(), c.text);
  }
  errnum = 2;
  EXPECT_STREQ(errtext(), std::strerror(2));
  errnum = -40;
  errsubroutine("bfOpen");
  EXPECT_STREQ(errtext(), "subroutine error in bfOpen");
  EXPECT_STREQ(errtext(), "subroutine error in ") << "the name is used once";
}

TEST_F(Db, AddAndDropIndexes) {
  add("Acme", "Widgets", "2");
  add("Bolt", "Gears", "3");
  add("Cog", "Axles", "1");
  ScriptedPlatform plat;
  setplatform(&plat);
  ASSERT_EQ(btAddInx(h, kSicOff + 1, 2, 1), 1);
  EXPECT_NE(plat.out().find("1: Creating and opening index file 'co.nx3'\n"), std::string::npos);
  EXPECT_NE(plat.out().find("2: Inserting key "), std::string::npos);
  EXPECT_NE(plat.out().find("\n3: All done!\n"), std::string::npos);
  // 2103 - 17 = 2086, so this key ends exactly at the end of the 2103-byte record.
  ASSERT_EQ(btAddInx(h, 2103 - 17, 17, 0), 1);
  EXPECT_EQ(btCount(h), 3);
  EXPECT_EQ(btCheck(h), "");
  EXPECT_EQ(btAddInx(h, 0, 4, 0), 0) << "five indexes already";
  EXPECT_FALSE(std::filesystem::exists("co.nx5"));
  EXPECT_EQ(btAddInx(h, 2100, 4, 0), 0);
  EXPECT_EQ(btDropInx(h, 9), 0);
  // Dropping index 0 moves the others down: product order is index 0 now.
  ASSERT_EQ(btDropInx(h, 0), 1);
  // Five indexes used co.nx0 to co.nx4. The four that remain are renumbered from 0, so the highest
  // file name disappears, not co.nx0.
  EXPECT_FALSE(std::filesystem::exists("co.nx4"));
  KeyDef defs[kMaxIndexes];
  ASSERT_EQ(btKeyDefs(h, defs), 4);
  EXPECT_EQ(defs[0].offset, kProdOff);
  EXPECT_EQ(order(0), (std::vector<std::string>{"Cog", "Bolt", "Acme"}));
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  // Opening again shows that the new numbering is kept in the files and not just in the open
  // handle.
  h = btOpen("co");
  ASSERT_GT(h, 0);
  EXPECT_EQ(btCheck(h), "");
  EXPECT_EQ(order(0), (std::vector<std::string>{"Cog", "Bolt", "Acme"}));
  // plat is local to the test, so the platform must stop pointing to it before the test returns.
  setplatform(nullptr);
}

TEST_F(Db, CreateOverExistingFileEndsTheRun) {
  ScriptedPlatform plat;
  // The scripted platform throws ScriptEnd where the program would exit, so the test can go on and
  // inspect the files.
  setplatform(&plat);
  // The entry with offset -1 ends the key list.
  KeyDef defs[] = {{0, 20}, {-1, 0}};
  std::vector<uint8_t> before = filebytes("co.dt");
  try {
    btCreate("co", kRecLen, defs, 0);
    ADD_FAILURE() << "btCreate returned";
  } catch (const ScriptEnd& e) {
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(filebytes("co.dt"), before);
  // Half-way failures remove what they made: x.nx0 exists, x.dt is taken back.
  { std::FILE* f = std::fopen("x.nx0", "w"); std::fclose(f); }
  try {
    btCreate("x", kRecLen, defs, 0);
    ADD_FAILURE() << "btCreate returned";
  } catch (const ScriptEnd& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_FALSE(std::filesystem::exists("x.dt"));
  // This file was there before the call, so the cleanup must leave it alone.
  EXPECT_TRUE(std::filesystem::exists("x.nx0"));
  KeyDef toolong[] = {{0, 18}, {-1, 0}};
  EXPECT_THROW(btCreate("y", kRecLen, toolong, 1), ScriptEnd);
  EXPECT_FALSE(std::filesystem::exists("y.dt"));
  setplatform(nullptr);
}

}  // namespace
