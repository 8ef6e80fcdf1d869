// The highlighted field, saved and restored rectangles, and the colour
// schemes as ttyvideo chooses them.
#include <ostream>
#include <string>
#include <vector>

#include "console/linecodes.h"
#include "console/screenimage.h"
#include "screen_fixture.h"

namespace vx {
namespace {

constexpr int kBase = 0x07;
constexpr int kOld = 0x70;  // first highlight
constexpr int kLo = 0x02;   // what the first field is given back
constexpr int kHi = 0x4F;   // the second call's highlight

// Row 5 holds "#" in kBase; a first field (5, 10, width 4) is highlighted
// with kOld, un-highlight kBase; then the case's call is made with kHi/kLo.
struct HiliteCase {
  const char* name;
  int row, col, width;
  // Expected attribute letters of row `checkrow` columns 1-80:
  // '.' kBase, 'o' kOld, 'l' kLo, 'h' kHi.
  int checkrow;
  std::string attrs;
};

void PrintTo(const HiliteCase& c, std::ostream* os) { *os << c.name; }

std::string span(int from, int n, char ch) {
  std::string s(80, '.');
  s.replace(from - 1, n, std::string(n, ch));
  return s;
}

std::string two(int a, int na, char ca, int b, int nb, char cb) {
  std::string s = span(a, na, ca);
  s.replace(b - 1, nb, std::string(nb, cb));
  return s;
}

const HiliteCase kHiliteCases[] = {
    {"MovesToNewField", 5, 30, 5, 5, two(10, 4, 'l', 30, 5, 'h')},
    {"WidthOneIsTwo", 5, 30, 1, 5, two(10, 4, 'l', 30, 2, 'h')},
    {"WidthZeroIsTwo", 5, 30, 0, 5, two(10, 4, 'l', 30, 2, 'h')},
    {"NegativeWidthOnlyRemoves", 5, 30, -1, 5, span(10, 4, 'l')},
    {"CutAtColumn80", 5, 77, 10, 5, two(10, 4, 'l', 77, 4, 'h')},
    {"OverlapsOldField", 5, 12, 4, 5, two(10, 2, 'l', 12, 4, 'h')},
    {"RowZeroKeepsOld", 0, 30, 5, 5, span(10, 4, 'o')},
    {"Row26KeepsOld", 26, 30, 5, 5, span(10, 4, 'o')},
    {"Column81KeepsOld", 5, 81, 5, 5, span(10, 4, 'o')},
    {"OtherRow", 25, 1, 3, 25, span(1, 3, 'h')},
};

class HiliteTest : public ConsoleTest, public ::testing::WithParamInterface<HiliteCase> {};

TEST_P(HiliteTest, Attributes) {
  const HiliteCase& tc = GetParam();
  open();
  fillrow(5, kBase);
  fillrow(25, kBase);
  ttymove(3, 3);
  ttyhilite(kOld, kBase, 5, 10, 4);
  ttyhilite(kHi, kLo, tc.row, tc.col, tc.width);
  std::string got;
  for (int c = 1; c <= 80; ++c) {
    const int a = attrat(tc.checkrow, c);
    got.push_back(a == kBase ? '.' : a == kOld ? 'o' : a == kLo ? 'l' : a == kHi ? 'h' : '?');
  }
  EXPECT_EQ(got, tc.attrs);
  EXPECT_EQ(imagerow(tc.checkrow), std::string(80, '#'));  // characters kept
  EXPECT_EQ(ttyrow(), 3);  // the cursor is not involved
  EXPECT_EQ(ttycol(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiliteTest, ::testing::ValuesIn(kHiliteCases),
                         [](const auto& info) { return std::string(info.param.name); });

using HiliteFieldTest = ConsoleTest;

TEST_F(HiliteFieldTest, UnhiliteUsesTheRememberedAttribute) {
  open();
  fillrow(7, kBase);
  ttyhilite(kOld, kBase, 7, 1, 3);
  ttyhilite(kHi, kLo, 7, 20, 3);  // field 1 gets kLo; kLo remembered for field 2
  ttyunhilite();
  EXPECT_EQ(attrat(7, 1), kLo);
  EXPECT_EQ(attrat(7, 20), kLo);
  EXPECT_EQ(attrat(7, 22), kLo);
  EXPECT_EQ(attrat(7, 23), kBase);
  // Nothing is highlighted now: a second un-highlight changes nothing.
  ttymove(7, 20);
  ttyputs(kHi, "abc");
  ttyunhilite();
  EXPECT_EQ(attrat(7, 20), kHi);
}

TEST_F(HiliteFieldTest, RecolourReachesTheDisplayOnRefresh) {
  open();
  ttyhilite(kHi, colour(COL_CYAN), 9, 40, 3);
  EXPECT_TRUE(sp.puts().empty());
  ttyrefresh();
  ASSERT_EQ(sp.puts().size(), 3u);
  EXPECT_EQ(sp.attr(8, 39), kHi);
  EXPECT_EQ(sp.attr(8, 41), kHi);
  sp.clearputs();
  ttyunhilite();
  ttyrefresh();
  EXPECT_EQ(sp.puts().size(), 3u);
  EXPECT_EQ(sp.attr(8, 39), colour(COL_CYAN));
}

TEST_F(HiliteFieldTest, SaveAndRestoreARectangle) {
  open();
  ttymove(10, 20);
  ttyputs(kHi, "window");
  ttymove(11, 20);
  for (int ch : {LINE_TOPLEFT, LINE_HORIZ, LINE_TOPRIGHT, 0x82}) ttyputc(kLo, ch);  // 0x82 as text: e acute
  std::vector<TtyCell> buf(2 * 6);
  ttysave(buf.data(), 10, 20, 2, 6);
  EXPECT_EQ(pccell(buf[0]), (kHi << 8) | 'w');
  EXPECT_EQ(buf[6 + 1], makecell(CellKind::line, 0x88, kLo));
  EXPECT_EQ(buf[6 + 3], makecell(CellKind::text, 0x82, kLo));
  ttyrefresh();
  sp.clearputs();

  ttyclear(colour(COL_CYAN));  // a pop-up covers it
  ttyrestore(buf.data(), 10, 20, 2, 6);
  EXPECT_EQ(imagerow(10).substr(19, 6), "window");
  // Kinds come back with the cells: the line is a line, the letter a letter.
  EXPECT_EQ(ttycellof(11, 21), makecell(CellKind::line, 0x88, kLo));
  EXPECT_EQ(ttycellof(11, 23), makecell(CellKind::text, 0x82, kLo));
  // Restored over what the display still shows: nothing to send.
  ttyrefresh();
  EXPECT_TRUE(sp.puts().empty());
  // Sent again, the line leaves as its graphic character, the letter as
  // itself.
  ttyredraw();
  EXPECT_EQ(sp.cell(10, 20), (kLo << 8) | 0xC4);
  EXPECT_EQ(sp.cell(10, 22), (kLo << 8) | 0x82);
  sp.clearputs();

  // Restored over something else: the cells go out again.
  ttymove(10, 20);
  ttyputs(kHi, "xxxxxx");
  ttyrefresh();
  sp.clearputs();
  ttyrestore(buf.data(), 10, 20, 2, 6);
  ttyrefresh();
  EXPECT_EQ(sp.puts().size(), 6u);
}

TEST_F(HiliteFieldTest, RectanglesPastTheEdgeStayInside) {
  open();
  ttymove(25, 79);
  ttyputs(kHi, "ab");
  std::vector<TtyCell> buf(3 * 4, 0xFFFFFFFF);
  ttysave(buf.data(), 24, 79, 3, 4);  // rows 24-26, columns 79-82
  EXPECT_EQ(pccell(buf[4 + 0]), (kHi << 8) | 'a');
  EXPECT_EQ(pccell(buf[4 + 1]), (kHi << 8) | 'b');
  EXPECT_EQ(buf[4 + 2], 0u);  // column 81
  EXPECT_EQ(buf[8 + 0], 0u);  // row 26
  std::vector<TtyCell> fill(3 * 4, makecell(CellKind::text, 'z', kLo));
  ttyrestore(fill.data(), 24, 79, 3, 4);
  EXPECT_EQ(ttycell(25, 80), (kLo << 8) | 'z');
  EXPECT_EQ(ttycell(24, 79), (kLo << 8) | 'z');
}

// --- colour schemes ---

TEST(Colours, SchemesAndDerivedAttributes) {
  colourselect(false);
  EXPECT_EQ(colour(COL_UNDERLINE), 0x01);
  EXPECT_EQ(colour(COL_CYAN), 0x03);
  EXPECT_EQ(colour(COL_LRED), 0x0C);
  EXPECT_EQ(colour(COL_MAGENTA_ON_GREY), 0x75);
  EXPECT_EQ(colourreverse(), 0x30);
  EXPECT_EQ(colourbright(COL_GREEN), 0x0A);
  EXPECT_EQ(colour(-1), 0x03);  // outside the table: normal text
  EXPECT_EQ(colour(COL_COUNT), 0x03);
  EXPECT_FALSE(colourmono());

  colourselect(true);
  EXPECT_TRUE(colourmono());
  EXPECT_EQ(colour(COL_UNDERLINE), 0x01);
  for (int i = 1; i < COL_COUNT; ++i) EXPECT_EQ(colour(i), 0x07) << i;
  EXPECT_EQ(colourreverse(), 0x70);
  EXPECT_EQ(colourbright(COL_GREEN), 0x0F);
}

struct VideoCase {
  const char* name;
  int mode;
  bool monosetting;
  int modeafter;
  bool monoscheme;
  unsigned segment;
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

const VideoCase kVideoCases[] = {
    {"Colour", 3, false, 3, false, 0xB800},
    {"Monochrome", 7, false, 7, true, 0xB000},
    {"ColourForcedMono", 3, true, 3, true, 0xB800},
    {"OtherModeSwitchedTo3", 2, false, 3, false, 0xB800},
};

class VideoTest : public ConsoleTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoTest, AdapterAndScheme) {
  const VideoCase& tc = GetParam();
  sp.setvideo(tc.mode);
  ttysetoptions(true, false, tc.monosetting, false);
  open();
  EXPECT_EQ(sp.videomode(), tc.modeafter);
  EXPECT_EQ(colourmono(), tc.monoscheme);
  EXPECT_EQ(ttyscreen.screenseg, tc.segment);
  EXPECT_EQ(colour(COL_LCYAN), tc.monoscheme ? 0x07 : 0x0B);
  // The clock, drawn at every key read, is in reverse video either way.
  sp.type("k");
  ttyrawkey();
  EXPECT_EQ(attrat(25, 74), tc.monoscheme ? 0x70 : 0x30);
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoTest, ::testing::ValuesIn(kVideoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HiliteFieldTest, SchemeChangeTakesEffectAtTtyvideo) {
  open();
  EXPECT_FALSE(colourmono());
  ttysetoptions(true, false, true, false);
  EXPECT_FALSE(colourmono());  // the setting alone changes nothing
  ttyvideo();
  EXPECT_TRUE(colourmono());
  ttysetoptions(true, false, false, false);
  ttyvideo();
  EXPECT_FALSE(colourmono());
}

}  // namespace
}  // namespace vx
