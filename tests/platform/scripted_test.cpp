#include <gtest/gtest.h>

#include "platform/scripted.h"

using vx::ScriptedPlatform;

TEST(Scripted, KeysComeInOrderThenTheRunEnds) {
  ScriptedPlatform p;
  p.type("a\r");
  p.ext(59);
  EXPECT_EQ(p.waitkey().ch, 'a');
  EXPECT_EQ(p.waitkey().ch, '\r');
  vx::RawKey f1 = p.waitkey();
  EXPECT_EQ(f1.ch, 0);
  EXPECT_EQ(f1.scan, 59);
  EXPECT_THROW(p.waitkey(), vx::ScriptEnd);
}

TEST(Scripted, ClockAdvancesAcrossMidnightAndByTicks) {
  ScriptedPlatform p;
  p.setclock(1999, 12, 31, 86399);
  p.advance(2);
  vx::LocalTime t = p.now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.seconds, 1);
  p.waitticks(182);  // ten seconds
  EXPECT_EQ(p.now().seconds, 11);
}

TEST(Scripted, ExitThrowsWithStatus) {
  ScriptedPlatform p;
  try {
    p.exitprocess(1);
    FAIL();
  } catch (const vx::ScriptEnd& e) {
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
  }
}

TEST(Scripted, PauseHoldsBackTheKeysUntilTheClockHasRun) {
  ScriptedPlatform p;
  p.setclock(1987, 1, 5, 100);
  p.type("a");
  p.pause(10);
  p.type("b");
  EXPECT_TRUE(p.keywaiting());
  EXPECT_EQ(p.waitkey().ch, 'a');
  // The pause starts when it reaches the front: polling sees no key
  // until ten seconds have been waited.
  int polls = 0;
  while (!p.keywaiting()) {
    p.waitticks(1);
    ++polls;
  }
  // (Ticks of 1/18.2 s do not add up to whole seconds exactly.)
  EXPECT_NEAR(polls, 182, 1);
  EXPECT_NEAR(p.now().seconds, 110, 1);
  EXPECT_EQ(p.waitkey().ch, 'b');
  // A blocking read waits a pause out at once.
  p.pause(60);
  p.type("c");
  EXPECT_EQ(p.waitkey().ch, 'c');
  EXPECT_NEAR(p.now().seconds, 170, 1);
}

TEST(Scripted, PollingAnEmptyQueueForADayEndsTheRun) {
  ScriptedPlatform p;
  EXPECT_THROW(
      {
        for (;;)
          if (!p.keywaiting()) p.waitticks(1);
      },
      vx::ScriptEnd);
}
