/*
 * Checks that errnum reads zero when nothing has set it.
 */
#include <gtest/gtest.h>

#include "platform/errnum.h"

TEST(ErrNum, StartsAtZero) { EXPECT_EQ(vx::errnum, 0); }
