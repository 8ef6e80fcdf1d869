// The terminal backend on a real terminal: termcheck runs in tmux; the test
// types keys with send-keys and reads the screen with capture-pane.
//
// termcheck's screen (see termcheck.cpp), 0-based rows: 0 title, 2 the
// colour indices, 3 reverse and blink samples, 5 the 24 line-drawing codes,
// 7-11 the two boxes, 13-15 the last key (code, count, raw keys), 17 text
// with accented letters, 23 and 24 the message and status lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../common/tempdir.h"
#include "tmuxdriver.h"

using vxe2e::StyledCell;
using vxe2e::TmuxServer;

namespace {

const std::string kTermcheck = VX_BINARY_DIR "/termcheck";
constexpr const char* kTitle = "VELDRIX terminal check";

// The shell command of a pane: termcheck with TERM and any extra
// environment, then its exit status, then a pause that keeps the pane.
std::string termcheck(const std::string& term, const std::string& env = "",
                      const std::string& args = "") {
  // The shell catches SIGINT (its children get the default back), so a
  // Ctrl-C that reaches the whole process group leaves it to report.
  return "trap : INT; env TERM=" + term + " LC_ALL=C.UTF-8 " + env + " " +
         vxe2e::shquote(kTermcheck) + " " + args + "; echo \"[exit $?]\"; exec sleep 3600";
}

std::string row(const std::vector<std::string>& s, size_t r) { return r < s.size() ? s[r] : ""; }

// The value part (from column 10) of a key line.
std::string field(const std::vector<std::string>& s, size_t r) {
  const std::string line = row(s, r);
  return line.size() > 9 ? line.substr(9) : "";
}

bool hastitle(const std::vector<std::string>& s) { return row(s, 0).rfind(kTitle, 0) == 0; }

bool showsline(const std::vector<std::string>& s, const std::string& text) {
  for (const std::string& l : s)
    if (l == text) return true;
  return false;
}

class Termcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.make("vxe2e-"));
    dir_ = tmp_.path().string();
    ASSERT_EQ(access(kTermcheck.c_str(), X_OK), 0) << kTermcheck;
    ASSERT_EQ(system("command -v tmux >/dev/null 2>&1"), 0) << "tmux is not installed";
  }

  // Starts termcheck in an 80x25 window and waits for its screen.
  void open(const std::string& term, const std::string& args = "", const std::string& env = "") {
    ASSERT_TRUE(tmux_.start("t", 80, 25, termcheck(term, env, args)));
    std::vector<std::string> s;
    ASSERT_TRUE(tmux_.waitscreen("t", hastitle, &s)) << "termcheck did not start:\n"
                                                      << row(s, 0);
  }

  // Sends keys (after literal text, if any) and waits until termcheck has
  // read one more key; returns the screen then.
  std::vector<std::string> press(const std::vector<std::string>& keys,
                                 const std::string& literal = "") {
    const long before = std::atol(field(tmux_.screen("t"), 14).c_str());
    if (!literal.empty()) tmux_.keys("t", {literal}, true);
    if (!keys.empty()) tmux_.keys("t", keys);
    std::vector<std::string> s;
    const bool ok = tmux_.waitscreen(
        "t", [&](const auto& sc) { return std::atol(field(sc, 14).c_str()) == before + 1; }, &s);
    EXPECT_TRUE(ok) << "no key read after " << (keys.empty() ? literal : keys[0]);
    return s;
  }

  pid_t programpid() {
    // The pane runs sh, whose one child is termcheck.
    const std::string sh = tmux_.format("t", "#{pane_pid}");
    std::ifstream f("/proc/" + sh + "/task/" + sh + "/children");
    pid_t pid = 0;
    f >> pid;
    return pid;
  }

  TmuxServer tmux_;
  vxtest::TempDir tmp_;
  std::string dir_;
};

struct PlainCase {
  const char* term;
  const char* env;
};
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.term << " " << c.env; }
class TermcheckWithoutUnicode : public Termcheck, public ::testing::WithParamInterface<PlainCase> {};
INSTANTIATE_TEST_SUITE_P(Terminals, TermcheckWithoutUnicode,
                         ::testing::Values(PlainCase{"tmux-256color", "LC_ALL=C"},
                                           PlainCase{"vt100", ""}),
                         [](const auto& info) { return std::string(info.param.env[0] ? "Clocale" : "Vt100"); });

// --- keys ---

struct KeyCase {
  std::vector<std::string> keys;  // tmux key names, sent in one send-keys
  const char* literal;            // text typed before them, or ""
  int code;                       // the internal code termcheck shows
  const char* raw;                // the raw keys the backend gave
};

// Keys that give nothing are followed by "z", so that something is read.
const KeyCase kKeyCases[] = {
    {{"F1"}, "", -3, "e59"},
    {{"F2"}, "", -2, "e60"},
    {{"F3"}, "", -5, "e61"},
    {{"F4"}, "", -6, "e62"},
    {{"F5", "z"}, "", 'z', "e63 c122"},
    {{"F6", "z"}, "", 'z', "e64 c122"},
    {{"F7"}, "", -8, "e65"},
    {{"F8", "z"}, "", 'z', "e66 c122"},
    {{"F9"}, "", -7, "e67"},
    {{"F10"}, "", -4, "e68"},
    {{"Home"}, "", 171, "e71"},
    {{"Up"}, "", 172, "e72"},
    {{"PPage"}, "", 173, "e73"},
    {{"Left"}, "", 175, "e75"},
    {{"Right"}, "", 177, "e77"},
    {{"End", "z"}, "", 'z', "e79 c122"},  // End alone is not in the key table
    {{"Down"}, "", 180, "e80"},
    {{"NPage"}, "", 181, "e81"},
    {{"IC", "z"}, "", 'z', "e82 c122"},
    {{"DC"}, "", 183, "e83"},
    {{"C-Left"}, "", 215, "e115"},
    {{"C-Right"}, "", 216, "e116"},
    {{"C-End"}, "", 217, "e117"},
    {{"BTab", "z"}, "", 'z', "e15 c122"},
    {{"Tab"}, "", 27, "c9"},
    {{"Escape"}, "", 27, "c27"},
    {{"Enter"}, "", 10, "c13"},
    {{"C-j"}, "", 10, "c10"},
    {{"BSpace"}, "", 8, "c8"},
    {{"C-h"}, "", 8, "c8"},
    {{"C-c"}, "", 3, "c3"},
    {{"C-z"}, "", -1, "c26"},
    {{"C-\\"}, "", 28, "c28"},
    {{"C-s"}, "", 19, "c19"},
    {{"a"}, "", 'a', "c97"},
    {{"~"}, "", '~', "c126"},
    // characters code page 437 holds: their bytes, as the PC gives them
    // (one half shares its code with Home, as a character it stays one)
    {{}, "\xc3\xa9", 0x82, "c130"},   // e acute
    {{}, "\xc3\x87", 0x80, "c128"},   // C cedilla
    {{}, "\xc3\x9f", 0xE1, "c225"},   // sharp s
    {{}, "\xc2\xa3", 0x9C, "c156"},   // pound sign
    {{}, "\xc2\xbd", 0xAB, "c171"},   // one half
    // characters it lacks: passed on, for the console to refuse
    {{}, "\xe2\x82\xac", -100, "u20AC"},      // euro sign
    {{}, "\xc5\x82", -100, "u142"},            // l with stroke
    {{}, "\xf0\x9f\x99\x82", -100, "u1F642"},  // an emoji
    // never delivered: Alt-letter, Alt with other keys, keys the PC lacks,
    // bytes that are no UTF-8
    {{"M-a", "z"}, "", 'z', "c122"},
    {{"M-Z", "z"}, "", 'z', "c122"},
    {{"M-Left", "z"}, "", 'z', "c122"},
    {{"F12", "z"}, "", 'z', "c122"},
    {{"S-F1", "z"}, "", 'z', "c122"},
    {{"z"}, "\xff", 'z', "c122"},              // a byte that is never UTF-8
    {{"z"}, "\xc3", 'z', "c122"},              // a character cut short
    {{"z"}, "\x80\xbf", 'z', "c122"},          // continuation bytes alone
    {{"z"}, "\xe0\x80\xaf", 'z', "c122"},      // an overlong form
};

class TermcheckKeys : public Termcheck, public ::testing::WithParamInterface<const char*> {};

TEST_P(TermcheckKeys, EachKeyArrivesAsItsPcCodeAndInternalCode) {
  open(GetParam());
  for (const KeyCase& k : kKeyCases) {
    SCOPED_TRACE(k.keys.empty() ? std::string("text ") + k.literal
                                : k.keys[0] + (k.literal[0] ? std::string(" after text") : std::string()));
    const std::vector<std::string> s = press(k.keys, k.literal);
    EXPECT_EQ(field(s, 13), std::to_string(k.code));
    EXPECT_EQ(field(s, 15), k.raw);
  }
}

// With its own description of the Ctrl-arrow keys, and without (where the
// backend binds the sequences itself).
INSTANTIATE_TEST_SUITE_P(Terminals, TermcheckKeys, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& info) {
                           return std::string(info.param).substr(0, 4);
                         });

// The vt100 description lacks PgUp, PgDn, Home, End, Del and F5-F10: the
// backend's fallbacks for the common sequences give them all the same.
// Bytes that are not UTF-8, typed in one burst with text and characters
// beyond ASCII: each is dropped alone, and every character of the burst
// arrives, in order (a, b, c, the euro sign, d, e, e acute, f).
TEST_F(Termcheck, BytesThatAreNoUtf8InABurstLoseNoOtherKey) {
  open("tmux-256color");
  const long before = std::atol(field(tmux_.screen("t"), 14).c_str());
  tmux_.keys("t", {"a\xff" "b\xc3" "c\xe2\x82\xac" "d\x80\xbf" "e\xc3\xa9" "f"}, true);
  std::vector<std::string> s;
  EXPECT_TRUE(tmux_.waitscreen(
      "t", [&](const auto& sc) { return std::atol(field(sc, 14).c_str()) >= before + 8; }, &s))
      << row(s, 14);
  usleep(200 * 1000);  // nothing more comes
  s = tmux_.screen("t");
  EXPECT_EQ(std::atol(field(s, 14).c_str()), before + 8);
  EXPECT_EQ(field(s, 13), std::to_string('f'));
}

TEST_F(Termcheck, WhereTheDescriptionLacksKeysTheCommonSequencesStillWork) {
  open("vt100");
  const KeyCase cases[] = {
      {{"PPage"}, "", 173, "e73"},          {{"NPage"}, "", 181, "e81"},
      {{"Home"}, "", 171, "e71"},           {{"End", "z"}, "", 'z', "e79 c122"},
      {{"DC"}, "", 183, "e83"},             {{"F5", "z"}, "", 'z', "e63 c122"},
      {{"F9"}, "", -7, "e67"},              {{"F10"}, "", -4, "e68"},
      {{"F1"}, "", -3, "e59"},              {{"Up"}, "", 172, "e72"},
      {{"C-Left"}, "", 215, "e115"},        {{"Escape"}, "", 27, "c27"},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.keys[0]);
    const std::vector<std::string> s = press(k.keys, k.literal);
    EXPECT_EQ(field(s, 13), std::to_string(k.code));
    EXPECT_EQ(field(s, 15), k.raw);
  }
}

// --- screen ---

TEST_F(Termcheck, ScreenShowsTextAndBoxesWhereTheyBelong) {
  open("tmux-256color");
  press({"z"});  // a key read draws the clock
  // The clock may reach the terminal a moment after the key count does.
  const std::regex clock("status {67}[01][0-9]:[0-5][0-9][ap]m");
  std::vector<std::string> s;
  tmux_.waitscreen(
      "t", [&](const auto& sc) { return std::regex_match(row(sc, 24), clock); }, &s);
  EXPECT_EQ(row(s, 0), std::string(kTitle) + std::string(57, ' ') + "#");
  EXPECT_EQ(row(s, 2),
            "colours: 00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21");
  EXPECT_EQ(row(s, 3), "reverse: RV        BL");
  // 0x82 .. 0x99 in order
  EXPECT_EQ(row(s, 5), "codes:   ┐┌└┘┼┬─┤├┴│╗╔╚╝╬╦═╣╠╩║░▓");
  EXPECT_EQ(row(s, 7), "         ┌──┬──┐   ╔══╦══╗   ░░▓▓");
  EXPECT_EQ(row(s, 8), "         │  │  │   ║  ║  ║");
  EXPECT_EQ(row(s, 9), "         ├──┼──┤   ╠══╬══╣");
  EXPECT_EQ(row(s, 10), "         │  │  │   ║  ║  ║");
  EXPECT_EQ(row(s, 11), "         └──┴──┘   ╚══╩══╝");
  EXPECT_EQ(row(s, 13), "code:    122");
  // Text bytes that share their values with the line-drawing codes are
  // letters, never lines.
  EXPECT_EQ(row(s, 17), "text:    Müller & Söhne, Café Crème, Ça Va, Ü£");
  EXPECT_EQ(row(s, 23), "message line");
  EXPECT_TRUE(std::regex_match(row(s, 24), clock)) << row(s, 24);
  for (int r : {1, 4, 6, 12, 16, 18, 22}) EXPECT_EQ(row(s, r), "") << "row " << r;
  // termcheck leaves the cursor at row 14, column 1
  EXPECT_EQ(tmux_.format("t", "#{cursor_y},#{cursor_x}"), "13,0");
}

// In the C locale, and on a terminal of the VT family whatever the locale,
// the box characters go out as the terminal's alternate character set:
// shift out, the VT100 letters, shift in.  Double lines become single
// ones, shades the checkerboard.  Text shows as readable look-alikes, never
// as lines: the accents dropped, the pound sign from the same set.
TEST_P(TermcheckWithoutUnicode, LinesComeFromTheLineDrawingSetAndTextAsLookAlikes) {
  open(GetParam().term, "", GetParam().env);
  const std::string letters = "klmjnwqutvxklmjnwqutvxaa";
  const std::vector<std::string> s = tmux_.screen("t");
  EXPECT_EQ(row(s, 5), "codes:   " + letters);
  EXPECT_EQ(row(s, 7), "         lqqwqqk   lqqwqqk   aaaa");
  EXPECT_EQ(row(s, 11), "         mqqvqqj   mqqvqqj");
  EXPECT_EQ(row(s, 17), "text:    Muller & Sohne, Cafe Creme, Ca Va, U}");
  const std::string raw = tmux_.tmux("capture-pane -e -p -t t");
  EXPECT_NE(raw.find(std::string("\x0e") + letters), std::string::npos) << raw;
  EXPECT_EQ(row(s, 0).rfind(kTitle, 0), 0u);
}

// Expected colours of one sample cell.
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
};

void expectlook(const std::vector<std::vector<StyledCell>>& screen, int r, int c, const Look& l,
                const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_LT(static_cast<size_t>(r), screen.size());
  ASSERT_LT(static_cast<size_t>(c), screen[r].size());
  const StyledCell& cell = screen[r][c];
  EXPECT_EQ(cell.fg, l.fg);
  EXPECT_EQ(cell.bg, l.bg);
  EXPECT_EQ(cell.bold, l.bold);
  EXPECT_EQ(cell.underline, l.underline);
  EXPECT_EQ(cell.blink, l.blink);
  EXPECT_EQ(cell.reverse, l.reverse);
}

// Terminal colour numbers: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta
// 6 cyan 7 white, 8-15 bright.
struct ColourCase {
  const char* term;
  Look index[22];  // the colour indices 0..21 of the colour scheme
  Look reverse;    // the reverse attribute
  Look blink;      // attribute 0x8E
};

const ColourCase kColourCases[] = {
    {"tmux-256color",
     {{4, 0}, {4, 0}, {2, 0}, {6, 0}, {1, 0}, {5, 0}, {3, 0}, {7, 0}, {12, 0}, {10, 0}, {14, 0},
      {9, 0}, {13, 0}, {11, 0}, {15, 0}, {3, 4}, {7, 4}, {3, 2}, {1, 6}, {1, 3}, {1, 7}, {5, 7}},
     {0, 6},
     {11, 0, false, false, true, false}},
    {"screen",
     {{4, 0},       {4, 0},       {2, 0},       {6, 0},       {1, 0},       {5, 0},
      {3, 0},       {7, 0},       {4, 0, true}, {2, 0, true}, {6, 0, true}, {1, 0, true},
      {5, 0, true}, {3, 0, true}, {7, 0, true}, {3, 4},       {7, 4},       {3, 2},
      {1, 6},       {1, 3},       {1, 7},       {5, 7}},
     {0, 6},
     {3, 0, true, false, true, false}},
    // no colours: video mode 7, the monochrome scheme, shown as on a
    // monochrome adapter
    {"vt100",
     {{-1, -1, false, true}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
      {-1, -1},              {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
      {-1, -1},              {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
     {-1, -1, false, false, false, true},
     {-1, -1, true, false, true, false}},
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.term; }

class TermcheckColours : public Termcheck, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TermcheckColours, AttributesShowAsTheTerminalsColours) {
  const ColourCase& cc = GetParam();
  open(cc.term);
  const auto screen = tmux_.styledscreen("t");
  for (int i = 0; i < 22; ++i) {
    const std::string what = "colour index " + std::to_string(i);
    expectlook(screen, 2, 9 + 3 * i, cc.index[i], what);
    expectlook(screen, 2, 10 + 3 * i, cc.index[i], what);
  }
  expectlook(screen, 3, 9, cc.reverse, "reverse");
  expectlook(screen, 3, 19, cc.blink, "blink");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermcheckColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) {
                           std::string n = info.param.term;
                           return n.substr(0, n.find('-'));
                         });

// The first rows of two screens agree, the status line's clock (columns
// 74-80 of row 25) left out: a minute may turn while a test waits.
bool sametopleft(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  if (got.size() < want.size()) return false;
  for (size_t r = 0; r < want.size(); ++r) {
    if (r == 24 ? want[r].substr(0, 73) != got[r].substr(0, 73) : want[r] != got[r]) return false;
  }
  return true;
}

TEST_F(Termcheck, ResizeRepaintsTheWholeScreenAtTheTopLeft) {
  open("tmux-256color");
  const std::vector<std::string> before = press({"z"});
  ASSERT_EQ(before.size(), 25u);

  tmux_.tmux("resize-window -t t -x 100 -y 30");
  std::vector<std::string> s;
  EXPECT_TRUE(tmux_.waitscreen(
      "t", [&](const auto& sc) { return sc.size() == 30 && sametopleft(before, sc); },
      &s));
  for (size_t r = 25; r < s.size(); ++r) EXPECT_EQ(s[r], "") << "row " << r;

  // On 24 rows the screen stays without its status line.
  tmux_.tmux("resize-window -t t -x 80 -y 24");
  EXPECT_TRUE(tmux_.waitscreen("t", [&](const auto& sc) {
    return sc.size() == 24 && std::equal(sc.begin(), sc.end(), before.begin());
  }, &s)) << row(s, 0);
  // Below 80x24 a notice stands in for the screen, the real size in it
  // where the line fits, a short form where it does not.
  tmux_.tmux("resize-window -t t -x 80 -y 23");
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) {
    return sc.size() == 23 && row(sc, 0) == "screen must be at least 80 by 24 (it is 80 by 23): enlarge the window";
  }, &s)) << row(s, 0);
  tmux_.tmux("resize-window -t t -x 60 -y 20");
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) {
    return sc.size() == 20 && row(sc, 0) == "enlarge the window to 80 by 25" &&
           std::all_of(sc.begin() + 1, sc.end(), [](const std::string& l) { return l.empty(); });
  }, &s)) << row(s, 0);
  // A key typed now is held, not acted on: the notice stays.  Then the
  // terminal forgets all it showed (a reset), so what comes back after
  // growing to 80x25 again is the backend's own repaint, and then the held
  // key is read.
  tmux_.keys("t", {"z"});
  tmux_.tmux("send-keys -R -t t");
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) {
    return std::all_of(sc.begin(), sc.end(), [](const std::string& l) { return l.empty(); });
  }));
  std::vector<std::string> expected = before;
  expected[14] = "count:   2";
  tmux_.tmux("resize-window -t t -x 80 -y 25");
  EXPECT_TRUE(tmux_.waitscreen(
      "t", [&](const auto& sc) { return sc.size() == expected.size() && sametopleft(expected, sc); }, &s));
  for (size_t r = 0; r < expected.size() && r < s.size(); ++r)
    EXPECT_EQ(s[r].substr(0, 73), expected[r].substr(0, 73)) << "row " << r;
  // and it still reads keys
  EXPECT_EQ(field(press({"F1"}), 13), "-3");
}

TEST_F(Termcheck, BellRingsForTheErrorBellAndAlertButNotForClicks) {
  const std::string log = dir_ + "/bells";
  open("tmux-256color");
  tmux_.tmux("set-option -g monitor-bell on");
  tmux_.tmux("set-option -g bell-action any");
  tmux_.tmux("set-hook -g alert-bell " + vxe2e::shquote("run-shell " + vxe2e::shquote("echo bell >> " + log)));
  auto bells = [&] {
    std::ifstream f(log);
    int n = 0;
    for (std::string l; std::getline(f, l);) n += l == "bell";
    return n;
  };
  press({"B"});
  EXPECT_TRUE(vxe2e::waitfor([&] { return bells() == 1; })) << bells();
  press({"K"});  // a click: no bell
  press({"A"});
  EXPECT_TRUE(vxe2e::waitfor([&] { return bells() >= 2; })) << bells();
  usleep(300 * 1000);  // a bell from the click would have come before the alert's
  EXPECT_EQ(bells(), 2);
}

// On exactly 24 rows the console opens and shows rows 1-24 in their
// places, the status line (row 25) left out; grown to 25 rows the status
// line comes back with the repaint, shrunk again it goes.
TEST_F(Termcheck, TwentyFourRowsShowAllButTheStatusLine) {
  ASSERT_TRUE(tmux_.start("t", 80, 24, termcheck("tmux-256color")));
  std::vector<std::string> s;
  ASSERT_TRUE(tmux_.waitscreen("t", hastitle, &s)) << row(s, 0);
  EXPECT_EQ(s.size(), 24u);
  EXPECT_EQ(row(s, 5), "codes:   ┐┌└┘┼┬─┤├┴│╗╔╚╝╬╦═╣╠╩║░▓");
  EXPECT_EQ(row(s, 23), "message line");
  EXPECT_EQ(field(press({"z"}), 13), "122");
  tmux_.tmux("resize-window -t t -x 80 -y 25");
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) { return row(sc, 24).rfind("status", 0) == 0; }, &s))
      << row(s, 24);
  EXPECT_EQ(row(s, 23), "message line");
  tmux_.tmux("resize-window -t t -x 80 -y 24");
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) { return sc.size() == 24 && row(sc, 23) == "message line"; }, &s))
      << row(s, 23);
  EXPECT_EQ(field(press({"F1"}), 13), "-3");
}

// --- ending the run ---

struct EndCase {
  const char* name;
  bool hook;
  int signal;                     // sent to the program, or 0
  std::vector<std::string> keys;  // typed when no signal is sent
  const char* status;
};

void PrintTo(const EndCase& e, std::ostream* os) { *os << e.name; }

class TermcheckEnd : public Termcheck, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TermcheckEnd, RunEndsWithItsStatusAndGivesTheTerminalBack) {
  const EndCase& e = GetParam();
  const std::string hookfile = dir_ + "/hook";
  open("tmux-256color", e.hook ? "--hook " + vxe2e::shquote(hookfile) : "");
  if (e.signal == 0) {
    // every key but the last is read; the last one ends the run
    for (size_t i = 0; i + 1 < e.keys.size(); ++i) press({e.keys[i]});
    tmux_.keys("t", {e.keys.back()});
  } else {
    const pid_t pid = programpid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, e.signal), 0);
  }
  std::vector<std::string> s;
  EXPECT_TRUE(tmux_.waitscreen(
      "t", [&](const auto& sc) { return showsline(sc, std::string("[exit ") + e.status + "]"); },
      &s))
      << row(s, 0);
  // The program's screen is gone: the terminal is back as it was.
  EXPECT_FALSE(hastitle(s));
  EXPECT_EQ(tmux_.format("t", "#{alternate_on}"), "0");
  std::ifstream f(hookfile);
  std::string line;
  std::getline(f, line);
  EXPECT_EQ(line, e.hook ? "hook" : "");
  EXPECT_EQ(showsline(s, "termcheck done"), e.keys == std::vector<std::string>{"Q"});
}

// A run ended by a signal ends with 128 + its number, with the shutdown
// hook or without, the hook's own status notwithstanding.  INT and QUIT
// from another process end it as TERM does (typed, Ctrl-C is a key).
const EndCase kEndCases[] = {
    {"QuitKey", false, 0, {"Q"}, "0"},
    {"Term", false, SIGTERM, {}, "143"},
    {"Hangup", false, SIGHUP, {}, "129"},
    {"Interrupt", false, SIGINT, {}, "130"},
    {"QuitSignal", false, SIGQUIT, {}, "131"},
    {"TermWithHook", true, SIGTERM, {}, "143"},
    {"HangupWithHook", true, SIGHUP, {}, "129"},
    {"InterruptWithHook", true, SIGINT, {}, "130"},
    {"QuitSignalWithHook", true, SIGQUIT, {}, "131"},
    // Ctrl-C is a key (see the key test) until break checking is turned on
    {"CtrlCWithBreakCheck", false, 0, {"S", "C-c"}, "130"},
};

// A signal during a tick wait (termcheck's W: 20 seconds of them) ends the
// run within half a second.
TEST_F(Termcheck, ASignalDuringAWaitEndsTheRunAtOnce) {
  const std::string hookfile = dir_ + "/hook";
  open("tmux-256color", "--hook " + vxe2e::shquote(hookfile));
  tmux_.keys("t", {"W"});
  ASSERT_TRUE(tmux_.waitscreen("t", [](const auto& sc) { return row(sc, 23).rfind("waiting", 0) == 0; }));
  const pid_t pid = programpid();
  ASSERT_GT(pid, 0);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(vxe2e::waitfor([&] { return kill(pid, 0) != 0; })) << "termcheck still runs";
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_LT(took, std::chrono::milliseconds(500));
  std::vector<std::string> s;
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) { return showsline(sc, "[exit 143]"); }, &s))
      << row(s, 0);
  std::ifstream f(hookfile);
  std::string line;
  std::getline(f, line);
  EXPECT_EQ(line, "hook");
}

INSTANTIATE_TEST_SUITE_P(Ways, TermcheckEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Termcheck, ClosingTheTerminalRunsTheShutdownHook) {
  const std::string hookfile = dir_ + "/hook";
  open("tmux-256color", "--hook " + vxe2e::shquote(hookfile));
  const pid_t pid = programpid();
  ASSERT_GT(pid, 0);
  tmux_.tmux("kill-session -t t");  // the pane's terminal goes away: SIGHUP
  EXPECT_TRUE(vxe2e::waitfor([&] {
    std::ifstream f(hookfile);
    std::string line;
    return std::getline(f, line) && line == "hook";
  }));
  EXPECT_TRUE(vxe2e::waitfor([&] { return kill(pid, 0) != 0; })) << "termcheck still runs";
}

// --- terminals that cannot be used ---

struct RefusalCase {
  int cols, rows;
  const char* env;  // a size given by the environment wins over the kernel's
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.cols << "x" << c.rows << (c.env[0] ? " " : "") << c.env;
}

class TermcheckRefusal : public Termcheck, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TermcheckRefusal, ConsoleIsRefusedWithTheMessageAndTheTerminalLeftAlone) {
  const RefusalCase& c = GetParam();
  ASSERT_TRUE(tmux_.start("t", c.cols, c.rows, termcheck("tmux-256color", c.env)));
  std::vector<std::string> s;
  EXPECT_TRUE(tmux_.waitscreen("t", [](const auto& sc) { return showsline(sc, "[exit 1]"); }, &s))
      << row(s, 0);
  EXPECT_EQ(row(s, 0), c.message);
  EXPECT_EQ(row(s, 1), "[exit 1]");
  EXPECT_EQ(tmux_.format("t", "#{alternate_on}"), "0");
}

// tmux takes no window-size request from its panes, so the grow request
// sent first changes nothing here (a terminal that grows: see below).
const RefusalCase kRefusalCases[] = {
    {79, 24, "", "screen must be at least 80 by 24 (it is 79 by 24): enlarge the window"},
    {79, 25, "", "screen must be at least 80 by 24 (it is 79 by 25): enlarge the window"},
    {80, 23, "", "screen must be at least 80 by 24 (it is 80 by 23): enlarge the window"},
    {80, 25, "LINES=23", "screen must be at least 80 by 24 (it is 80 by 23): enlarge the window"},
    {80, 25, "COLUMNS=79", "screen must be at least 80 by 24 (it is 79 by 25): enlarge the window"},
    {80, 25, "TERM=no-such-terminal", "terminal type not known"},
    {80, 25, "TERM=dumb", "the terminal cannot address the cursor (TERM is dumb)"},
};

// A terminal that does grow when asked: termcheck on a pseudo-terminal of
// 80x23 whose other end (this test) answers the window-size request as
// xterm does, by taking the size asked for.  The console then opens.
TEST_F(Termcheck, SmallTerminalThatGrowsWhenAskedIsUsed) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  struct winsize ws {};
  ws.ws_row = 23;
  ws.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    close(master);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(kTermcheck.c_str(), kTermcheck.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Reads what termcheck writes until done() holds or 20 s pass; false on
  // the time-out or the end of its output.
  std::string out;
  auto readuntil = [&](const std::function<bool()>& done) {
    for (int waited = 0; waited < 20000 && !done(); waited += 50) {
      pollfd pf{master, POLLIN, 0};
      if (poll(&pf, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      out.append(buf, static_cast<size_t>(n));
    }
    return done();
  };
  const bool asked = readuntil([&] { return out.find("\033[8;25;80t") != std::string::npos; });
  EXPECT_TRUE(asked) << "no window-size request";
  if (asked) {
    ws.ws_row = 25;
    ioctl(master, TIOCSWINSZ, &ws);
  }
  EXPECT_TRUE(readuntil([&] { return out.find(kTitle) != std::string::npos; })) << "the console did not open";
  EXPECT_EQ(out.find("screen must be at least"), std::string::npos);
  ASSERT_EQ(write(master, "Q", 1), 1);
  readuntil([] { return false; });  // the rest of the output, up to its end
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(master);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermcheckRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) {
                           std::string n = std::to_string(info.param.cols) + "x" +
                                           std::to_string(info.param.rows);
                           for (const char* e = info.param.env; *e; ++e)
                             if (std::isalnum(static_cast<unsigned char>(*e))) n += *e;
                           return n;
                         });

}  // namespace
