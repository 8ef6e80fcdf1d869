/*
 * Adds 500 companies in scattered order and checks the database before and after a reopen.
 */
#include <gtest/gtest.h>

#include "storage/database.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

TEST_F(StorageTest, SmokeAddWalkReopen) {
  makecompanydb("co");
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  for (int i = 0; i < 500; i++) {
    char name[32];
    // 7919 shares no factor with 500, so each number from 0 to 499 comes up once; i = 1 gives 419.
    snprintf(name, sizeof name, "Company %05d", (i * 7919) % 500);
    ASSERT_EQ(btAdd(h, company(name, "Prod", "SIC").data()), 1) << i;
  }
  EXPECT_EQ(btCount(h), 500);
  EXPECT_EQ(btCheck(h), "");
  ASSERT_EQ(btClose(h), 1);
  h = btOpen("co");
  ASSERT_GT(h, 0);
  EXPECT_EQ(btCheck(h), "");
  std::vector<uint8_t> buf(kRecLen);
  ASSERT_EQ(btFirst(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 20), "Company 00000");
}
