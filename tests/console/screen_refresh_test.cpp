// What a refresh sends to the display, in direct mode and in BIOS mode:
// only cells that differ from what the display shows, with the line-drawing
// codes translated on the way out.
#include <ostream>
#include <string>
#include <vector>

#include "console/linecodes.h"
#include "console/screenimage.h"
#include "screen_fixture.h"

namespace vx {
namespace {

constexpr int kPen = 0x1E;

// Columns (1-based) of row 5 that a case changes, and the columns (1-based)
// the refresh must send in each mode.
struct SpanCase {
  const char* name;
  std::vector<int> changed;
  std::vector<int> direct;
  std::vector<int> bios;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

const SpanCase kSpanCases[] = {
    {"OneCell", {10}, {10}, {10}},
    {"GapOfOne", {10, 12}, {10, 12}, {10, 11, 12}},
    {"GapOfTwo", {10, 13}, {10, 13}, {10, 13}},
    {"TwoGapsOfOne", {10, 12, 14}, {10, 12, 14}, {10, 11, 12, 13, 14}},
    {"GapOfOneAtRowEnd", {78, 80}, {78, 80}, {78, 79, 80}},
    {"LastTwoColumns", {79, 80}, {79, 80}, {79, 80}},
    {"FirstAndLast", {1, 80}, {1, 80}, {1, 80}},
};

class SpanTest : public ConsoleTest,
                 public ::testing::WithParamInterface<std::tuple<SpanCase, bool>> {};

TEST_P(SpanTest, SendsOnlyWhatTheModeSends) {
  const auto& [tc, bios] = GetParam();
  if (bios) sp.setenv("BIOS", "1");
  open();
  ASSERT_EQ(ttybiosmode(), bios);
  // Blanking the row again in the same attribute widens its span over the
  // whole row but changes no cell; only the changed cells may go out.
  ttyclrrow(colour(COL_CYAN), 5, 1);
  for (int c : tc.changed) {
    ttymove(5, c);
    ttyputc(kPen, 'x');
  }
  ttyrefresh();
  std::vector<int> sent;
  for (const auto& p : sp.puts()) {
    EXPECT_EQ(p.row, 4);
    sent.push_back(p.col + 1);
  }
  EXPECT_EQ(sent, bios ? tc.bios : tc.direct);
  // Every cell sent now shows what the image holds.
  for (int c : sent) EXPECT_EQ(sp.cell(4, c - 1), ttycell(5, c));
  EXPECT_EQ(ttyscreen.dirtylo[4], 80);
  EXPECT_EQ(ttyscreen.dirtyhi[4], -1);
  sp.clearputs();
  ttyrefresh();
  EXPECT_TRUE(sp.puts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanTest,
                         ::testing::Combine(::testing::ValuesIn(kSpanCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Bios" : "Direct");
                         });

class RefreshTest : public ConsoleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    if (GetParam()) sp.setenv("BIOS", "yes");
  }
};

TEST_P(RefreshTest, OneChangedCellCostsOnePut) {
  open();
  ttymove(12, 33);
  ttyputc(kPen, 'Q');
  ttyrefresh();
  ASSERT_EQ(sp.puts().size(), 1u);
  EXPECT_EQ(sp.puts()[0].row, 11);
  EXPECT_EQ(sp.puts()[0].col, 32);
  EXPECT_EQ(sp.puts()[0].cell, (kPen << 8) | 'Q');
  // The cursor is placed after the character and the frame is shown.
  EXPECT_EQ(sp.cursorrow(), 11);
  EXPECT_EQ(sp.cursorcol(), 33);
}

TEST_P(RefreshTest, ChangedBackIsNotSent) {
  open();
  ttymove(3, 5);
  ttyputs(kPen, "abc");
  ttymove(3, 5);
  ttyputs(colour(COL_CYAN), "   ");  // back to what the display shows
  ttyrefresh();
  EXPECT_TRUE(sp.puts().empty());
}

TEST_P(RefreshTest, LineDrawingTranslatedOnTheWayOut) {
  open();
  const uint8_t ibm[] = {0xBF, 0xDA, 0xC0, 0xD9, 0xC5, 0xC2, 0xC4, 0xB4, 0xC3, 0xC1, 0xB3, 0xBB,
                         0xC9, 0xC8, 0xBC, 0xCE, 0xCB, 0xCD, 0xB9, 0xCC, 0xCA, 0xBA, 0xB0, 0xB2};
  ttymove(2, 1);
  ttyputc(kPen, kLineFlag | 0x81);  // just outside the range: text
  for (int ch = 0x82; ch <= 0x99; ++ch) ttyputc(kPen, kLineFlag | ch);
  ttyputc(kPen, kLineFlag | 0x9A);
  ttyrefresh();
  ASSERT_EQ(sp.puts().size(), 26u);
  EXPECT_EQ(sp.cell(1, 0) & 0xFF, 0x81);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(sp.cell(1, i + 1), (kPen << 8) | ibm[i]) << i;
    EXPECT_EQ(ttycell(2, i + 2) & 0xFF, 0x82 + i);  // the image keeps the code
    EXPECT_EQ(cellkind(ttycellof(2, i + 2)), CellKind::line);
  }
  EXPECT_EQ(sp.cell(1, 25) & 0xFF, 0x9A);
}

// The same bytes as text are the letters of code page 437 (0x82 is e
// acute, 0x99 O umlaut): every byte from 0x80 up leaves as it is, with or
// without the high bit's neighbours being lines.
TEST_P(RefreshTest, TextBytesFromTheHighHalfLeaveAsTheyAre) {
  open();
  for (int b = 0x80; b <= 0xFF; ++b) {
    ttymove(3 + (b - 0x80) / 64, 1 + (b - 0x80) % 64);
    ttyputc(kPen, b);
  }
  ttymove(6, 1);
  ttyputs(kPen, "\x82\x99");  // through ttyputs too
  ttyrefresh();
  for (int b = 0x80; b <= 0xFF; ++b) {
    const int r = 2 + (b - 0x80) / 64, c = (b - 0x80) % 64;
    EXPECT_EQ(sp.cell(r, c), (kPen << 8) | b) << b;
    EXPECT_EQ(cellkind(ttycellof(r + 1, c + 1)), CellKind::text) << b;
  }
  EXPECT_EQ(sp.cell(5, 0), (kPen << 8) | 0x82);
  EXPECT_EQ(sp.cell(5, 1), (kPen << 8) | 0x99);
}

// A character code page 437 lacks reaches the display as itself; the PC
// cell reads '?'.
TEST_P(RefreshTest, ForeignCellGoesOutAsItsCharacter) {
  open();
  ttymove(24, 1);
  ttyputforeign(kPen, U'\u0142');
  ttyputc(kPen, 'x');
  ttyrefresh();
  EXPECT_EQ(sp.foreignat(23, 0), U'\u0142');
  EXPECT_EQ(sp.cell(23, 0), (kPen << 8) | '?');
  EXPECT_EQ(sp.foreignat(23, 1), 0u);
  EXPECT_EQ(ttycell(24, 1), (kPen << 8) | '?');
  EXPECT_EQ(ttycol(), 3);
}

TEST_P(RefreshTest, RowsGoOutInOrderAndPresentOnce) {
  open();
  ttymove(20, 1);
  ttyputc(kPen, 'b');
  ttymove(2, 80);
  ttyputc(kPen, 'a');
  const int presents = sp.presents();
  ttyrefresh();
  ASSERT_EQ(sp.puts().size(), 2u);
  EXPECT_EQ(sp.puts()[0].row, 1);
  EXPECT_EQ(sp.puts()[1].row, 19);
  EXPECT_EQ(sp.presents(), presents + 1);
  EXPECT_EQ(sp.cursorrow(), 1);
  EXPECT_EQ(sp.cursorcol(), 79);
}

TEST_P(RefreshTest, RedrawRewritesTheWholeScreen) {
  open();
  ttymove(25, 1);
  ttyputs(kPen, "status");
  ttyrefresh();
  sp.clearputs();
  ttyredraw();
  // Rows 1-24 and the six status characters; the rest of row 25 has never
  // been drawn and is all zero, as the forgotten shadow is.
  EXPECT_EQ(sp.puts().size(), 24u * 80u + 6u);
  // The display is repainted after the cells reached the platform.
  EXPECT_EQ(sp.repaints(), 1);
  sp.clearputs();
  ttyrefresh();
  EXPECT_TRUE(sp.puts().empty());
  EXPECT_EQ(sp.repaints(), 1);  // a plain refresh repaints nothing
}

INSTANTIATE_TEST_SUITE_P(Modes, RefreshTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Bios" : "Direct"; });

}  // namespace
}  // namespace vx
