// Names that agree in the 17 characters of the name key: among them the
// walk follows the whole name, both ways, and a find by a longer text
// lands on the first company whose whole name is at or after it, whatever
// order they were added in.  Also a rename that keeps the key, and a
// database made before the order (reindex's rebuild puts it right).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/tempdir.h"
#include "company/companydb.h"
#include "company/nameindex.h"
#include "company/record.h"
#include "storage/database.h"
#include "storage/dbtable.h"

namespace vx {
namespace {

// Seven names alike in their first 17 characters ("Acme Tool and Die"),
// from exactly 17 to 30 characters, one in capitals; and, in the order
// the walk must give them, with the names just before and after the run.
const std::vector<std::string> kRun = {
    "Acme Tool and Die Works Ltd", "Acme Tool and Die",       "ACME TOOL AND DIE WORKS",
    "Acme Tool and Die Company",   "Acme Tool and Diesel Supply", "Acme Tool and Die Co",
    "Acme Tool and Die Corp of Ohio",
};
const std::vector<std::string> kInOrder = {
    "Acme Tool and Dia",         "Acme Tool and Die",           "Acme Tool and Die Co",
    "Acme Tool and Die Company", "Acme Tool and Die Corp of Ohio", "ACME TOOL AND DIE WORKS",
    "Acme Tool and Die Works Ltd", "Acme Tool and Diesel Supply", "Acme Tool and Dig",
};

CompanyRecord named(const std::string& name) {
  CompanyRecord r;
  companyclear(r);
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  std::strcpy(r.product, "Dies");
  return r;
}

class NameOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxnameord"));
    ASSERT_EQ(companycreate("co"), 1);
    nameorderon();
    h_ = btOpen("co");
    ASSERT_GT(h_, 0);
    for (const char* n : {"Acme Tool and Dia", "Acme Tool and Dig"}) {
      CompanyRecord r = named(n);
      ASSERT_EQ(btAdd(h_, &r), 1);
    }
  }
  void TearDown() override {
    btAbandonAll();
    tmp_.leave();
  }
  std::vector<std::string> forward() {
    std::vector<std::string> out;
    CompanyRecord r;
    if (btFirst(h_, &r) != 1) return out;
    do out.push_back(r.name);
    while (btNext(h_, &r) == 1 && btStatus() != BT_AT_LAST && out.size() < 1000);
    return out;
  }
  std::vector<std::string> backward() {
    std::vector<std::string> out;
    CompanyRecord r;
    if (btLast(h_, &r) != 1) return out;
    do out.push_back(r.name);
    while (btPrev(h_, &r) == 1 && btStatus() != BT_AT_FIRST && out.size() < 1000);
    return out;
  }
  // The company a find by text lands on.
  std::string find(const std::string& text) {
    CompanyRecord r = named(text);
    if (namefind(h_, r) != 1) return "(none)";
    return r.name;
  }
  void expectordered(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(forward(), kInOrder);
    std::vector<std::string> back(kInOrder.rbegin(), kInOrder.rend());
    EXPECT_EQ(backward(), back);
    for (const std::string& n : kInOrder) EXPECT_EQ(find(n), n);
    struct Probe {
      const char* text;
      const char* lands;
    } probes[] = {
        {"acme tool and die works ltd", "Acme Tool and Die Works Ltd"},
        {"Acme Tool and Die C", "Acme Tool and Die Co"},
        {"Acme Tool and Die Cp", "ACME TOOL AND DIE WORKS"},
        {"Acme Tool and Die Corp", "Acme Tool and Die Corp of Ohio"},
        {"Acme Tool and Diesel", "Acme Tool and Diesel Supply"},
        {"Acme Tool and Diesel Supply Z", "Acme Tool and Dig"},
        {"Acme Tool and Die Zzz", "Acme Tool and Diesel Supply"},
        {"Acme Tool and", "Acme Tool and Dia"},
        {"Zenith", "Acme Tool and Dig"},
    };
    for (const Probe& p : probes) EXPECT_EQ(find(p.text), p.lands) << p.text;
    EXPECT_EQ(btCheck(h_), "");
  }
  vxtest::TempWorkDir tmp_;
  DbHandle h_ = 0;
};

// Every order of adding six of the names (720 orders), in one database:
// the run is deleted again after each, so serials are given out again and
// again, and the runs are renumbered whenever no serial is left between
// two neighbours.  The seventh is added in the middle of each.
TEST_F(NameOrder, EveryOrderOfAddingWalksAndFindsInNameOrder) {
  std::vector<int> order = {0, 1, 2, 3, 4, 5};
  int orders = 0;
  do {
    const std::string when = "order " + std::to_string(orders);
    for (size_t k = 0; k < order.size(); k++) {
      CompanyRecord r = named(kRun[size_t(order[k])]);
      ASSERT_EQ(btAdd(h_, &r), 1) << when;
      if (k == 2) {
        CompanyRecord late = named(kRun[6]);
        ASSERT_EQ(btAdd(h_, &late), 1) << when;
      }
    }
    if (orders % 37 == 0) {
      ASSERT_NO_FATAL_FAILURE(expectordered(when));
    } else {
      ASSERT_EQ(forward(), kInOrder) << when;
      ASSERT_EQ(find("Acme Tool and Die Cp"), "ACME TOOL AND DIE WORKS") << when;
    }
    if (HasFailure()) return;
    for (const std::string& n : kRun) {
      CompanyRecord r = named(n);
      ASSERT_EQ(btFindExact(h_, &r), 1) << n;
      while (std::string(r.name) != n) ASSERT_EQ(btNext(h_, &r), 1) << n;
      ASSERT_EQ(btDelete(h_), 1) << n;
    }
    orders++;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 720);
  EXPECT_EQ(btCheck(h_), "");
}

// A long run, spread over many nodes: 300 names alike in the key, added
// last first (each goes to the front, so the serials below the first run
// out again and again and the run is renumbered across nodes), then as
// many again in a scattered order.
TEST_F(NameOrder, ALongRunAcrossNodesKeepsItsOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 600; i++) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Acme Tool and Die %03d", i);
    names.push_back(buf);
  }
  for (int i = 299; i >= 0; i--) {
    CompanyRecord r = named(names[size_t(i)]);
    ASSERT_EQ(btAdd(h_, &r), 1) << names[size_t(i)];
  }
  for (int k = 0; k < 300; k++) {
    const int i = 300 + (k * 7) % 300;
    CompanyRecord r = named(names[size_t(i)]);
    ASSERT_EQ(btAdd(h_, &r), 1) << names[size_t(i)];
  }
  std::vector<std::string> want = {"Acme Tool and Dia"};
  want.insert(want.end(), names.begin(), names.end());
  want.push_back("Acme Tool and Dig");
  EXPECT_EQ(forward(), want);
  EXPECT_EQ(backward(), std::vector<std::string>(want.rbegin(), want.rend()));
  for (int i = 0; i < 600; i += 37) EXPECT_EQ(find(names[size_t(i)]), names[size_t(i)]);
  EXPECT_EQ(btCheck(h_), "");
}

// A change of the name past its key moves the company within the run; the
// order survives a close and an open.
TEST_F(NameOrder, ARenameThatKeepsTheKeyMovesTheCompany) {
  for (const std::string& n : kRun) {
    CompanyRecord r = named(n);
    ASSERT_EQ(btAdd(h_, &r), 1);
  }
  ASSERT_NO_FATAL_FAILURE(expectordered("added"));
  CompanyRecord r = named("Acme Tool and Die Co");
  ASSERT_EQ(btFindExact(h_, &r), 1);
  while (std::string(r.name) != "Acme Tool and Die Co") ASSERT_EQ(btNext(h_, &r), 1);
  std::strcpy(r.name, "Acme Tool and Die Zinc");
  ASSERT_EQ(btUpdate(h_, &r), 1);
  std::vector<std::string> want = kInOrder;
  want.erase(want.begin() + 2);
  want.insert(want.begin() + 6, "Acme Tool and Die Zinc");
  EXPECT_EQ(forward(), want);
  EXPECT_EQ(btCheck(h_), "");
  ASSERT_EQ(btClose(h_), 1);
  h_ = btOpen("co");
  ASSERT_GT(h_, 0);
  EXPECT_EQ(forward(), want);
  EXPECT_EQ(find("Acme Tool and Die Zi"), "Acme Tool and Die Zinc");
}

// Without the order (as databases were made before it), names alike in
// their key stay in the order they were added; a database rebuilt by
// adding every company again, as reindex does, comes out in name order.
TEST_F(NameOrder, ADatabaseMadeWithoutTheOrderIsPutRightByARebuild) {
  ASSERT_EQ(btClose(h_), 1);
  btTieOrder(companyindex[IX_NAME].offset, companyindex[IX_NAME].length, 0);
  h_ = btOpen("co");
  ASSERT_GT(h_, 0);
  for (const std::string& n : kRun) {
    CompanyRecord r = named(n);
    ASSERT_EQ(btAdd(h_, &r), 1);
  }
  std::vector<std::string> added = {"Acme Tool and Dia"};
  added.insert(added.end(), kRun.begin(), kRun.end());
  added.push_back("Acme Tool and Dig");
  EXPECT_EQ(forward(), added);
  std::vector<CompanyRecord> all;
  CompanyRecord r;
  ASSERT_EQ(btFirst(h_, &r), 1);
  do all.push_back(r);
  while (btNext(h_, &r) == 1 && btStatus() != BT_AT_LAST);
  ASSERT_EQ(btClose(h_), 1);

  nameorderon();
  ASSERT_EQ(companycreate("re"), 1);
  h_ = btOpen("re");
  ASSERT_GT(h_, 0);
  for (const CompanyRecord& c : all) ASSERT_EQ(btAdd(h_, &c), 1);
  ASSERT_NO_FATAL_FAILURE(expectordered("rebuilt"));
}

}  // namespace
}  // namespace vx
