// Idle routines: run by the key wait once no key has come for their delay,
// once per idle spell, on the scripted platform's fake clock.
#include <ostream>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace vx {
namespace {

// Fake-clock seconds (since midnight) at which each routine ran.
std::vector<double> runsA, runsB;
ScriptedPlatform* plat = nullptr;
double secs() { return static_cast<double>(plat->now().seconds); }
void routineA() { runsA.push_back(secs()); }
void routineB() { runsB.push_back(secs()); }
void routineC() {}
void routineD() {}
void dropsitself() {
  runsA.push_back(secs());
  ttydropidle(dropsitself);
}

class IdleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    runsA.clear();
    runsB.clear();
    plat = &sp;
    open();
  }
  // Reads keys with ttyrawkey until the script ends; returns what was read.
  std::string readall() {
    std::string got;
    try {
      for (;;) got.push_back(static_cast<char>(ttyrawkey()));
    } catch (const ScriptEnd&) {
    }
    return got;
  }
};

// One script of keys ('k') and pauses (a number of seconds), and how many
// times a routine of 2 seconds runs over it.
struct SpellCase {
  const char* name;
  std::vector<double> script;  // 0 = a key, > 0 = a pause of that long
  size_t runs;
};
void PrintTo(const SpellCase& c, std::ostream* os) { *os << c.name; }

const SpellCase kSpells[] = {
    {"KeysWithoutPauseNeverRun", {0, 0, 0}, 0},
    {"ShortPausesDoNotAddUp", {1.5, 0, 1.5, 0, 1.9, 0}, 0},
    {"OnePauseRunsItOnce", {0, 5, 0}, 1},
    {"LongPauseStillOnce", {60, 0}, 1},
    {"EachSpellAfterAKey", {3, 0, 0, 3, 0, 1, 0}, 2},
};

class IdleSpell : public IdleTest, public ::testing::WithParamInterface<SpellCase> {};

TEST_P(IdleSpell, RunsOncePerSpellOfTwoSeconds) {
  ASSERT_TRUE(ttysetidle(routineA, 2));
  size_t keys = 0;
  for (double step : GetParam().script) {
    if (step > 0) {
      sp.pause(step);
    } else {
      sp.type("k");
      ++keys;
    }
  }
  const double start = secs();
  EXPECT_EQ(readall(), std::string(keys, 'k'));
  // The empty queue at the end is one more wait: the routine runs there too
  // before the script ends.
  EXPECT_EQ(runsA.size(), GetParam().runs + 1);
  // And the waits in slices moved the clock no further than the pauses and
  // that last spell: every pause lasts as long as it did without routines.
  double pauses = 0;
  for (double step : GetParam().script) pauses += step;
  EXPECT_LE(secs() - start, pauses + 2.2);
}

INSTANTIATE_TEST_SUITE_P(Keys, IdleSpell, ::testing::ValuesIn(kSpells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdleTest, RunsAfterItsDelayWithinATickAndTheKeyStillComes) {
  ASSERT_TRUE(ttysetidle(routineA, 2));
  ASSERT_TRUE(ttysetidle(routineB, 1));
  sp.pause(10);
  sp.type("x");
  const double start = secs();
  EXPECT_EQ(ttyrawkey(), 'x');
  ASSERT_EQ(runsA.size(), 1u);
  ASSERT_EQ(runsB.size(), 1u);
  // Whole seconds on the clock: waited in slices of a tick, A ran at 2 s
  // and B at 1 s.
  EXPECT_EQ(runsA[0] - start, 2);
  EXPECT_EQ(runsB[0] - start, 1);
  EXPECT_EQ(secs() - start, 10);  // the pause was waited out, no longer
}

TEST_F(IdleTest, ZeroDelayRunsOnlyWhenNoKeyIsWaiting) {
  ASSERT_TRUE(ttysetidle(routineA, 0));
  sp.type("ab");
  EXPECT_EQ(ttyrawkey(), 'a');
  EXPECT_EQ(ttyrawkey(), 'b');
  EXPECT_TRUE(runsA.empty());
  sp.pause(0.01);
  sp.type("c");
  EXPECT_EQ(ttyrawkey(), 'c');
  EXPECT_EQ(runsA.size(), 1u);
}

TEST_F(IdleTest, InstallChangeDropAndAFullTable) {
  EXPECT_FALSE(ttysetidle(nullptr, 1));
  EXPECT_FALSE(ttydropidle(routineA));
  ASSERT_TRUE(ttysetidle(routineA, 5));
  ASSERT_TRUE(ttysetidle(routineA, 1));  // a new delay, not a second slot
  EXPECT_TRUE(ttyhasidle(routineA));
  sp.pause(1.5);
  sp.type("x");
  EXPECT_EQ(ttyrawkey(), 'x');
  EXPECT_EQ(runsA.size(), 1u);

  // Three more fill the table; a fifth is refused and changes nothing.
  ASSERT_TRUE(ttysetidle(routineB, 1));
  ASSERT_TRUE(ttysetidle(dropsitself, 1));
  ASSERT_TRUE(ttysetidle(routineC, 1));
  EXPECT_FALSE(ttysetidle(routineD, 1));
  EXPECT_FALSE(ttyhasidle(routineD));

  EXPECT_TRUE(ttydropidle(routineA));
  EXPECT_FALSE(ttyhasidle(routineA));
  sp.pause(1.5);
  sp.type("y");
  EXPECT_EQ(ttyrawkey(), 'y');
  EXPECT_EQ(runsA.size(), 2u);  // dropsitself ran (and counts in runsA)...
  EXPECT_EQ(runsB.size(), 1u);
  EXPECT_FALSE(ttyhasidle(dropsitself));  // ...and is gone
  sp.pause(1.5);
  sp.type("z");
  EXPECT_EQ(ttyrawkey(), 'z');
  EXPECT_EQ(runsA.size(), 2u);
  EXPECT_EQ(runsB.size(), 2u);

  ttyreset();
  EXPECT_FALSE(ttyhasidle(routineB));
}

}  // namespace
}  // namespace vx
