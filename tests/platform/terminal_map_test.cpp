// What the terminal backend sends for a cell: the character from code page
// 437 and the look of the PC attribute.  Both tables are pure, so they are
// checked here without a terminal.
#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>
#include <set>
#include <string>

#include "platform/terminal_attr.h"
#include "platform/terminal_cp437.h"

namespace {

using vx::attrstyle;
using vx::cp437acs;
using vx::cp437ascii;
using vx::cp437typed;
using vx::cp437unicode;
using vx::TermColours;
using vx::TermStyle;

TEST(TerminalCp437, PrintableAsciiIsItselfAndByteZeroIsBlank) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437unicode(b), char32_t(b)) << b;
  EXPECT_EQ(cp437unicode(0), U' ');
}

TEST(TerminalCp437, GraphicCharactersOfTheLineDrawingCodes) {
  // the IBM characters the console's line-drawing codes become
  const struct {
    uint8_t ibm;
    char32_t shown;
  } cases[] = {
      {0xBF, U'┐'}, {0xDA, U'┌'}, {0xC0, U'└'}, {0xD9, U'┘'}, {0xC5, U'┼'}, {0xC2, U'┬'},
      {0xC4, U'─'}, {0xB4, U'┤'}, {0xC3, U'├'}, {0xC1, U'┴'}, {0xB3, U'│'}, {0xBB, U'╗'},
      {0xC9, U'╔'}, {0xC8, U'╚'}, {0xBC, U'╝'}, {0xCE, U'╬'}, {0xCB, U'╦'}, {0xCD, U'═'},
      {0xB9, U'╣'}, {0xCC, U'╠'}, {0xCA, U'╩'}, {0xBA, U'║'}, {0xB0, U'░'}, {0xB2, U'▓'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437unicode(c.ibm), c.shown) << std::hex << int(c.ibm);
    EXPECT_NE(cp437acs(c.ibm), 0) << std::hex << int(c.ibm);
  }
}

TEST(TerminalCp437, SampleOfTheOtherHighAndControlBytes) {
  const struct {
    uint8_t b;
    char32_t shown;
  } cases[] = {
      {0x01, U'☺'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x82, U'é'},
      {0x99, U'Ö'}, {0x9E, U'₧'}, {0xA8, U'¿'}, {0xB1, U'▒'}, {0xDB, U'█'}, {0xDF, U'▀'},
      {0xE0, U'α'}, {0xE1, U'ß'}, {0xEA, U'Ω'}, {0xF8, U'°'}, {0xFD, U'²'}, {0xFE, U'■'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437unicode(c.b), c.shown) << std::hex << int(c.b);
}

TEST(TerminalCp437, EveryByteIsOneColumnWideAndDistinct) {
  // A wide or zero-width character would shift the rest of the row; a
  // repeated entry would be a slip in the table (only 0x00 and 0x20 are
  // both blank).
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437unicode(b);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(u)), 1) << std::hex << b;
    if (b != 0) {
      EXPECT_TRUE(seen.insert(u).second) << "repeated at " << std::hex << b;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(TerminalCp437, AlternateCharactersOnlyForDrawingAndSigns) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437acs(b), 0) << b;
  EXPECT_EQ(cp437acs(0xDA), 'l');  // top-left corner
  EXPECT_EQ(cp437acs(0xC9), 'l');  // double top-left: single one
  EXPECT_EQ(cp437acs(0xBC), 'j');  // double bottom-right
  EXPECT_EQ(cp437acs(0xCD), 'q');  // double horizontal
  EXPECT_EQ(cp437acs(0x82), 0);    // an accented letter has none
}

// Both ways for every byte: the character a byte shows as, typed, is
// stored as that byte again, for every byte a field can hold (printable
// ASCII and 0x80-0xFF); the symbols of the control bytes and of 0x7F type
// nothing.
TEST(TerminalCp437, EveryPrintableByteIsTypedBackAsItself) {
  for (int b = 1; b < 256; ++b) {
    const bool printable = (b >= 0x20 && b < 0x7F) || b >= 0x80;
    EXPECT_EQ(cp437typed(cp437unicode(b)), printable ? b : -1) << std::hex << b;
  }
}

TEST(TerminalCp437, CharactersTheCodePageLacksTypeNothing) {
  for (char32_t u : {U'ø', U'ł', U'Ł', U'ő', U'€', U'œ', U'漢', U'\U0001F642', U'\u0301', U'\t',
                     U'\u007F', U'\u0080', U'\u009F', U'\uFFFD'})
    EXPECT_EQ(cp437typed(u), -1) << std::hex << static_cast<unsigned>(u);
  EXPECT_EQ(cp437typed(U'é'), 0x82);
  EXPECT_EQ(cp437typed(U'Ç'), 0x80);
  EXPECT_EQ(cp437typed(U'£'), 0x9C);
  EXPECT_EQ(cp437typed(U'\u00A0'), 0xFF);
}

// Without Unicode every byte still shows as something readable: printable
// ASCII, never a control byte; letters lose their accents, lines and
// blocks become ASCII drawing.
TEST(TerminalCp437, EveryByteHasAnAsciiLookAlike) {
  for (int b = 0; b < 256; ++b) {
    const char a = cp437ascii(b);
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << std::hex << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(a, b);
    }
    if (b >= 0xB0 && b <= 0xDF) {
      EXPECT_NE(std::string("+-|#").find(a), std::string::npos) << std::hex << b;
    }
  }
  const struct {
    uint8_t b;
    char ascii;
  } letters[] = {
      {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x87, 'c'}, {0x8A, 'e'},
      {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x91, 'a'}, {0x94, 'o'}, {0x99, 'O'},
      {0x9A, 'U'}, {0x9C, 'L'}, {0xA0, 'a'}, {0xA2, 'o'}, {0xA4, 'n'}, {0xA5, 'N'},
      {0xE1, 's'}, {0xC4, '-'}, {0xB3, '|'}, {0xDB, '#'}, {0xFF, ' '}, {0x00, ' '},
  };
  for (const auto& l : letters) EXPECT_EQ(cp437ascii(l.b), l.ascii) << std::hex << int(l.b);
}

TEST(TerminalAttr, PcColourOrderBecomesTerminalOrder) {
  // PC: black blue green cyan red magenta brown grey
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(attrstyle(c, TermColours::sixteen).fg, expected[c]) << c;
    EXPECT_EQ(attrstyle(c << 4, TermColours::sixteen).bg, expected[c]) << c;
  }
}

TEST(TerminalAttr, AttributesOnEachKindOfTerminal) {
  struct Case {
    uint8_t attr;
    TermColours kind;
    TermStyle want;
  };
  const Case cases[] = {
      // sixteen colours: intensity is the bright foreground
      {0x07, TermColours::sixteen, {7, 0}},
      {0x0F, TermColours::sixteen, {15, 0}},
      {0x09, TermColours::sixteen, {12, 0}},
      {0x16, TermColours::sixteen, {3, 4}},
      {0x75, TermColours::sixteen, {5, 7}},
      {0x30, TermColours::sixteen, {0, 6}},
      {0x8E, TermColours::sixteen, {11, 0, false, true}},
      {0xF4, TermColours::sixteen, {1, 7, false, true}},  // blink, not a bright background
      // eight colours: intensity is bold
      {0x0F, TermColours::eight, {7, 0, true}},
      {0x0C, TermColours::eight, {1, 0, true}},
      {0x64, TermColours::eight, {1, 3}},
      {0x8E, TermColours::eight, {3, 0, true, true}},
      // no colours: as a monochrome adapter
      {0x07, TermColours::none, {-1, -1}},
      {0x01, TermColours::none, {-1, -1, false, false, true}},
      {0x09, TermColours::none, {-1, -1, true, false, true}},
      {0x0F, TermColours::none, {-1, -1, true}},
      {0x70, TermColours::none, {-1, -1, false, false, false, true}},
      {0x87, TermColours::none, {-1, -1, false, true}},
      {0x34, TermColours::none, {-1, -1, false, false, false, true}},  // any background: reverse
      {0x11, TermColours::none, {-1, -1, false, false, false, true}},  // not underlined on a background
  };
  for (const Case& c : cases) {
    const TermStyle got = attrstyle(c.attr, c.kind);
    EXPECT_EQ(got, c.want) << std::hex << "attr " << int(c.attr) << " kind " << int(c.kind)
                           << std::dec << ": fg " << got.fg << " bg " << got.bg << " bold "
                           << got.bold << " blink " << got.blink << " underline "
                           << got.underline << " reverse " << got.reverse;
  }
}

// The calendars mark a day with a contact by the blink bit on light cyan
// (0x8B in colour, 0x87 on the monochrome scheme): blink on every kind of
// terminal that blinks, underline on one that cannot.
TEST(TerminalAttr, TheBlinkBitReachesTheTerminalAsBlinkOrItsStandIn) {
  struct Case {
    uint8_t attr;
    TermColours kind;
    bool canblink;
    TermStyle want;
  };
  const Case cases[] = {
      {0x8B, TermColours::sixteen, true, {14, 0, false, true}},
      {0x8B, TermColours::eight, true, {6, 0, true, true}},
      {0x87, TermColours::none, true, {-1, -1, false, true}},
      {0x8B, TermColours::sixteen, false, {14, 0, false, false, true}},
      {0x87, TermColours::none, false, {-1, -1, false, false, true}},
      // without the blink bit nothing changes, whether the terminal blinks or not
      {0x0B, TermColours::sixteen, false, {14, 0}},
      {0x70, TermColours::none, false, {-1, -1, false, false, false, true}},
  };
  for (const Case& c : cases) {
    const TermStyle got = blinkstandin(attrstyle(c.attr, c.kind), c.canblink);
    EXPECT_EQ(got, c.want) << std::hex << "attr " << int(c.attr) << std::dec << " kind "
                           << int(c.kind) << " canblink " << c.canblink << ": blink " << got.blink
                           << " underline " << got.underline;
  }
}

}  // namespace
