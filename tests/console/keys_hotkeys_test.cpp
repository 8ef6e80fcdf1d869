// Hot keys run inside ttygetkey, and the "press any key" pause.
#include <ostream>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace vx {
namespace {

// What the installed handlers saw.
std::vector<std::pair<int, int>> calls;  // (which handler, argument)
int depth = 0, maxdepth = 0;
int innerkey = 0;

void dialhandler(int arg) { calls.push_back({1, arg}); }

// A pop-up that moves the cursor and draws, as the help window does.
void helphandler(int arg) {
  calls.push_back({3, arg});
  ttymove(2, 2);
  ttyputs(colour(COL_YELLOW), "HELP");
}
void infohandler(int arg) {
  calls.push_back({4, arg});
  ttymove(20, 60);
  ttyputs(colour(COL_LMAGENTA), "INFO");
}

// A help window that prompts itself: F1 there opens help again.
void nestinghandler(int) {
  ++depth;
  if (depth > maxdepth) maxdepth = depth;
  if (depth == 1) innerkey = ttygetkey();
  --depth;
}

class HotKeyTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    calls.clear();
    depth = maxdepth = innerkey = 0;
  }
};

struct DialCase {
  const char* name;
  uint8_t scan;
  int arg;
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

class DialKeyTest : public HotKeyTest, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialKeyTest, HandlerGetsItsArgument) {
  const DialCase& tc = GetParam();
  open();
  ASSERT_TRUE(ttysethotkey(KEY_DIAL1, dialhandler));
  ASSERT_TRUE(ttysethotkey(KEY_DIAL2, dialhandler));
  ASSERT_TRUE(ttysethotkey(KEY_INCALL, dialhandler));
  ASSERT_TRUE(ttysethotkey(KEY_SEARCH, dialhandler));
  sp.ext(tc.scan);
  sp.type("a");
  EXPECT_EQ(ttygetkey(), 'a');
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second, tc.arg);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialKeyTest,
                         ::testing::Values(DialCase{"F3", 61, 0}, DialCase{"F4", 62, 1},
                                           DialCase{"F9", 67, 2}, DialCase{"F7", 65, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeyTest, EmptySlotsDoNothingAndAreNotReturned) {
  open();
  for (uint8_t scan : {59, 61, 62, 65, 67, 68}) sp.ext(scan);
  sp.type("x");
  const int presents = sp.presents();
  EXPECT_EQ(ttygetkey(), 'x');
  EXPECT_EQ(sp.presents(), presents);  // no refresh for an empty F1 or F10
  EXPECT_TRUE(calls.empty());
}

TEST_F(HotKeyTest, PopupsGetTheCursorPutBackAndARefresh) {
  open();
  ttysethotkey(KEY_HELP, helphandler);
  ttysethotkey(KEY_INFO, infohandler);
  // Typing into a field at (22, 15); the hot keys come in the middle.
  ttymove(22, 15);
  ttyputs(colour(COL_WHITE), "abc");
  sp.ext(59);
  sp.ext(68);
  sp.type("d");
  EXPECT_EQ(ttygetkey(), 'd');
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(3, 0));
  EXPECT_EQ(calls[1], std::make_pair(4, 0));
  EXPECT_EQ(ttyrow(), 22);
  EXPECT_EQ(ttycol(), 18);
  EXPECT_EQ(imagerow(22).substr(14, 4), "abc ");
  // Refreshed after the pop-up: what it drew is on the display, the
  // cursor where the field had it.
  EXPECT_EQ(sp.rowtext(1).substr(1, 4), "HELP");
  EXPECT_EQ(sp.rowtext(19).substr(59, 4), "INFO");
  EXPECT_EQ(sp.rowtext(21).substr(14, 3), "abc");
  EXPECT_EQ(sp.cursorrow(), 21);
  EXPECT_EQ(sp.cursorcol(), 17);
}

TEST_F(HotKeyTest, HotKeysNestInsideHandlers) {
  open();
  ttysethotkey(KEY_HELP, nestinghandler);
  sp.ext(59);
  sp.ext(59);
  sp.type("ab");
  EXPECT_EQ(ttygetkey(), 'b');
  EXPECT_EQ(innerkey, 'a');
  EXPECT_EQ(maxdepth, 2);
}

TEST_F(HotKeyTest, CtrlZRewritesTheScreen) {
  open();
  sp.key(26, 44);
  sp.type("k");
  EXPECT_EQ(ttygetkey(), 'k');
  // Every non-zero cell again: rows 1-24 and the clock drawn by the reads.
  EXPECT_EQ(sp.puts().size(), 24u * 80u + 7u);
  // and the platform is told to repaint the display itself, once.
  EXPECT_EQ(sp.repaints(), 1);
}

TEST_F(HotKeyTest, F2SavesTheScreenAndReadsOn) {
  open();
  sp.ext(60);
  sp.type("k");
  EXPECT_EQ(ttygetkey(), 'k');
  EXPECT_TRUE(std::filesystem::exists("screen.sav"));
  EXPECT_EQ(imagerow(24).substr(0, 27), "screen placed in screen.sav");
}

TEST_F(HotKeyTest, OnlyTheUpperLayersSlotsCanBeSet) {
  for (int code : {KEY_REDRAW, KEY_SAVE, 0, -9, int{'a'}})
    EXPECT_FALSE(ttysethotkey(code, dialhandler)) << code;
  // Emptying a slot works.
  open();
  ttysethotkey(KEY_DIAL1, dialhandler);
  ttysethotkey(KEY_DIAL1, nullptr);
  sp.ext(61);
  sp.type("a");
  EXPECT_EQ(ttygetkey(), 'a');
  EXPECT_TRUE(calls.empty());
}

// --- ttywait ---

struct WaitCase {
  const char* name;
  uint8_t ch, scan;
  int result;
  int abort;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaitCases[] = {
    {"Esc", 27, 1, 1, 1},      {"Tab", 9, 15, 1, 1},        {"Letter", 'x', 45, 'x', 0},
    {"Enter", 13, 28, 10, 0},  {"Up", 0, 72, KEY_UP, 0},    {"CtrlA", 1, 30, 1, 0},
};

class WaitTest : public ConsoleTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, Result) {
  const WaitCase& tc = GetParam();
  open();
  ttyabort = tc.abort ? 0 : 1;  // the wait must change it
  ttymove(10, 30);
  sp.key(tc.ch, tc.scan);
  EXPECT_EQ(ttywait("c_name"), tc.result);
  EXPECT_EQ(ttyabort, tc.abort);
  EXPECT_STREQ(helptopic, "c_name");
  // The dot went out with the refresh before the read; the cursor stays.
  EXPECT_EQ(sp.cell(9, 29), (colour(COL_CYAN) << 8) | '.');
  EXPECT_EQ(ttyrow(), 10);
  EXPECT_EQ(ttycol(), 30);
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeyTest, WaitRunsHotKeysWithItsHelpTopic) {
  open();
  static std::string seen;
  ttysethotkey(KEY_HELP, [](int) { seen = helptopic; });
  sp.ext(59);
  sp.type("y");
  EXPECT_EQ(ttywait("emit_pause"), 'y');
  EXPECT_EQ(seen, "emit_pause");
}

}  // namespace
}  // namespace vx
