// The call timer on the scripted platform: the box, the running clock, the
// message, what goes into entry 0 of the phone log, and the screen put
// back.  The platform below lets a test look at the screen while the timer
// polls the keyboard (it waits one tick between polls).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "phone/phone.h"
#include "platform/scripted.h"

namespace {

using vxtest::trimright;

class TimerPlatform : public vx::ScriptedPlatform {
 public:
  std::function<void()> onwait;  // runs after every tick waited
  void waitticks(unsigned ticks) override {
    ScriptedPlatform::waitticks(ticks);
    if (onwait) onwait();
  }
};

class CallTimerTest : public ::testing::Test, public vxtest::ImageReaders {
 protected:
  TimerPlatform p;
  vxtest::TempWorkDir dir;

  void SetUp() override {
    vxtest::resetmodules();
    ASSERT_NO_FATAL_FAILURE(dir.enter("vxtimer"));
    vxtest::startonmonday(p, 14, 7);
    vx::settoday(".");
    vx::ttysetoptions(true, false, false, true);
    vx::ttyopen(vx::colour(vx::COL_CYAN));
    vx::companyclear(vx::curcompany);
    vx::curcompany.calls[0].when = 1;
    vx::curcompany.calls[0].status = 'o';
    std::strcpy(vx::curcompany.calls[0].message, "old text");
  }
  void TearDown() override {
    vx::ttysethotkey(vx::KEY_HELP, nullptr);
    dir.leave();
  }

  // Runs the timer; true when it returned.
  bool run() {
    return vxtest::runscript([] { vx::calltimer(); });
  }
  const vx::CallEntry& call() const { return vx::curcompany.calls[0]; }
  std::string message() const { return std::string(call().message); }
};

TEST_F(CallTimerTest, BoxShowsStartAndElapsedTimeSecondBySecond) {
  // What row 8 showed in each second of the call (the last look in it).
  std::map<long, std::string> shown;
  vxtest::ImageCells box{};
  const long start = p.now().seconds;
  p.onwait = [&] {
    const long running = p.now().seconds - start;
    shown[running] = text(8, 41, 8);
    if (running == 65) box = vxtest::imagecells();
  };
  p.pause(65.5);
  p.type("hi\r");
  ASSERT_TRUE(run());

  EXPECT_EQ(shown[0], "00:00:00");
  EXPECT_EQ(shown[5], "00:00:05");
  EXPECT_EQ(shown[65], "00:01:05");
  const char* const rows[] = {
      "\x8e\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93"
      "\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x8d",
      "\x97 Start Time :    02:07:00        \x97",
      "\x97 Elapsed Time :  00:01:05        \x97",
      "\x97                                 \x97",
      "\x97 Message                         \x97",
      "\x97                                 \x97",
      "\x95\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93"
      "\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x94",
      "\x97 To EXIT press ESC or ENTER      \x97",
      "\x8f\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93"
      "\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x93\x90",
  };
  for (int r = 6; r <= 14; ++r)
    EXPECT_EQ(vxtest::cellsrow(box, r).substr(22, 35), rows[r - 6]) << "row " << r;
  auto attr = [&](int r, int c) { return box[(r - 1) * vx::kScreenCols + c - 1] >> 8; };
  EXPECT_EQ(attr(6, 23), vx::colour(vx::COL_LMAGENTA));
  EXPECT_EQ(attr(12, 40), vx::colour(vx::COL_LMAGENTA));
  EXPECT_EQ(attr(7, 25), vx::colour(vx::COL_CYAN));
  EXPECT_EQ(attr(7, 41), vx::colour(vx::COL_GREEN));
  EXPECT_EQ(attr(8, 41), vx::colour(vx::COL_LCYAN));
  EXPECT_EQ(attr(13, 25), vx::colour(vx::COL_YELLOW));

  EXPECT_EQ(+call().elapsed, 65);
  EXPECT_EQ(message(), "hi");
  EXPECT_EQ(call().status, 'o');  // the timer touches only elapsed and message
  EXPECT_EQ(+call().when, 1u);
}

TEST_F(CallTimerTest, LongCallAndOneEndedAtOnce) {
  p.pause(3700.2);
  p.type("\x1b");
  ASSERT_TRUE(run());
  EXPECT_EQ(+call().elapsed, 3700);
  EXPECT_EQ(message(), "");  // the old message is replaced

  p.type("\r");
  ASSERT_TRUE(run());
  EXPECT_EQ(+call().elapsed, 0);
}

TEST_F(CallTimerTest, DurationStopsAtWhatSixteenBitsHold) {
  p.pause(40000);
  p.type("\r");
  ASSERT_TRUE(run());
  EXPECT_EQ(+call().elapsed, 32767);
}

TEST_F(CallTimerTest, MessageEditing) {
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"abc\b\r", "ab "},                // a blank where the character was
      {"abc\b\bd\r", "ad "},
      {"\b\bx\r", "x"},                  // nothing to take back at the start
      {"typed so far\x1b", "typed so far"},
      {"a\tb\x01" "c\r", "abc"},         // control characters are ignored
      {"123456789012345678901234567890abcde\r", "123456789012345678901234567890"},
  };
  for (const auto& c : cases) {
    p.type(c.keys);
    ASSERT_TRUE(run()) << c.keys;
    EXPECT_EQ(message(), c.message) << c.keys;
    EXPECT_EQ(call().message[30], 0);
  }
  // What is typed shows at row 11 from column 25, erased by Backspace.
  p.type("abc\b");
  p.pause(2);
  p.type("\r");
  std::string shown;
  p.onwait = [&] { shown = text(11, 25, 4); };
  ASSERT_TRUE(run());
  EXPECT_EQ(shown, "ab  ");
}

TEST_F(CallTimerTest, HotKeysAndCursorKeysDoNothing) {
  int helps = 0;
  static int* counter = nullptr;
  counter = &helps;
  vx::ttysethotkey(vx::KEY_HELP, [](int) { ++*counter; });
  p.ext(vxtest::kF1);
  p.ext(60);  // F2: screen capture
  p.ext(vxtest::kLeft);
  p.key(0x1a);  // Ctrl-Z
  p.type("ok\r");
  ASSERT_TRUE(run());
  EXPECT_EQ(helps, 0);
  EXPECT_FALSE(std::filesystem::exists("screen.sav"));
  EXPECT_EQ(message(), "ok");
}

TEST_F(CallTimerTest, ScreenUnderTheBoxAndTheCursorComeBack) {
  for (int r = 1; r <= 24; ++r) {
    vx::ttymove(r, 1);
    for (int c = 1; c <= 80; ++c) vx::ttyputc(vx::colour(r % 2 ? vx::COL_RED : vx::COL_BLUE), 'a' + (r + c) % 26);
  }
  vx::ttymove(22, 17);
  vx::ttyrefresh();
  const vxtest::ImageCells before = vxtest::imagecells();
  p.type("some message\r");
  ASSERT_TRUE(run());
  const vxtest::ImageCells after = vxtest::imagecells();
  for (int i = 0; i < 24 * vx::kScreenCols; ++i) ASSERT_EQ(after[i], before[i]) << "cell " << i;
  EXPECT_EQ(vx::ttyrow(), 22);
  EXPECT_EQ(vx::ttycol(), 17);
  // The display shows the same as the image.
  for (int r = 0; r < 24; ++r) EXPECT_EQ(p.rowtext(r), vxtest::cellsrow(after, r + 1)) << r;
}

}  // namespace
