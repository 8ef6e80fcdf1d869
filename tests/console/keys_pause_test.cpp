// ttystopcheck: the poll between lines of long output.
#include <ostream>
#include <string>

#include "screen_fixture.h"

namespace vx {
namespace {

const char kPaused[] = "PAUSED!  Press any key to continue, ESC to stop - ";

// Row 24 as the display showed it when the pause asked for a key, and the
// key to answer with (queued only then, so the pause really waits).
std::string pausedrow;
RawKey answer;

void answerpause(ScriptedPlatform& p) {
  pausedrow = p.rowtext(23);
  p.key(answer.ch, answer.scan);
  p.setonempty(nullptr);
}

struct StopCase {
  const char* name;
  std::vector<RawKey> keys;
  int result;
  size_t left;  // keys still waiting afterwards
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const StopCase kStopCases[] = {
    {"NoKey", {}, 0, 0},
    {"F1Stops", {{0, 59}}, 1, 0},
    {"EscStops", {{27, 1}}, 1, 0},
    {"TabStops", {{9, 15}}, 1, 0},
    {"OtherKeysDropped", {{'q', 16}, {0, 72}, {13, 28}}, 0, 0},
    {"DroppedThenEsc", {{'q', 16}, {27, 1}, {'r', 19}}, 1, 1},
    {"F2IsNotAHotKeyHere", {{0, 60}}, 0, 0},
};

class StopTest : public ConsoleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, Result) {
  const StopCase& tc = GetParam();
  open();
  for (const RawKey& k : tc.keys) sp.key(k.ch, k.scan);
  EXPECT_EQ(ttystopcheck(), tc.result);
  EXPECT_EQ(ttyabort, tc.result);
  EXPECT_EQ(sp.pendingkeys(), tc.left);
  EXPECT_FALSE(std::filesystem::exists("screen.sav"));
}

INSTANTIATE_TEST_SUITE_P(Keys, StopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

using PauseTest = ConsoleTest;

TEST_F(PauseTest, AbortAlreadySetStopsWithoutReading) {
  open();
  ttyabort = 1;
  sp.type("x");
  EXPECT_EQ(ttystopcheck(), 1);
  EXPECT_EQ(sp.pendingkeys(), 1u);
}

TEST_F(PauseTest, SpacePausesUntilAKey) {
  open();
  answer = RawKey{'x', 45};
  sp.setonempty(answerpause);
  sp.type(" ");
  EXPECT_EQ(ttystopcheck(), 0);
  EXPECT_EQ(ttyabort, 0);
  EXPECT_EQ(pausedrow, std::string(kPaused) + "." + std::string(80 - 51, ' '));
  EXPECT_STREQ(helptopic, "dopause");
  // Row 24 is blank again, on the display too.
  EXPECT_EQ(imagerow(24), std::string(80, ' '));
  EXPECT_EQ(sp.rowtext(23), std::string(80, ' '));
  EXPECT_EQ(attrat(24, 1), colour(COL_LRED));
}

TEST_F(PauseTest, EscAtThePauseStops) {
  open();
  answer = RawKey{27, 1};
  sp.setonempty(answerpause);
  sp.type(" ");
  EXPECT_EQ(ttystopcheck(), 1);
  EXPECT_EQ(ttyabort, 1);
  EXPECT_EQ(pausedrow.substr(0, 50), kPaused);
}

TEST_F(PauseTest, HotKeysWorkWhilePaused) {
  open();
  sp.type(" ");
  sp.ext(60);  // F2 at the pause
  sp.type("c");
  EXPECT_EQ(ttystopcheck(), 0);
  EXPECT_TRUE(std::filesystem::exists("screen.sav"));
  EXPECT_EQ(sp.pendingkeys(), 0u);
}

TEST(PauseUnopened, InputNotFromConsoleNeverStops) {
  // Before the console is open nothing says input is a console.
  vxtest::resetmodules();  // the console as a fresh process has it: never opened
  ScriptedPlatform sp;
  setplatform(&sp);
  sp.key(27, 1);
  EXPECT_EQ(ttystopcheck(), 0);
  EXPECT_EQ(sp.pendingkeys(), 1u);
}

}  // namespace
}  // namespace vx
