// The template language, expanded for one fixed company on Monday 5 January
// 1987: a table of snippets and what each gives, with the time codes read
// from the scripted platform's clock and the printer codes from the
// settings.
#include "reports/reportfixture.h"
#include "reports/template.h"

namespace vxtest {
namespace {

class TemplateTest : public ReportFixture {
 protected:
  vx::CompanyRecord rec;
  void SetUp() override {
    ReportFixture::SetUp();
    rec = company("Red Mesa Ceramics");
    VX_SET(rec, address1, "12 Kiln Street");
    VX_SET(rec, address2, "Unit 4");
    VX_SET(rec, city, "Santa Fe");
    VX_SET(rec, state, "NM");
    VX_SET(rec, zip, "87501");
    VX_SET(rec, contact, "Curtis Nakamura");
    VX_SET(rec, dear, "Curtis");
    VX_SET(rec, title, "Sales Manager");
    VX_SET(rec, memo, "100% tile");
    VX_SET(rec, product, "Ceramic tile");
    VX_SET(rec, siccode, "3253");
    VX_SET(rec, phone1, "(505) 555-0193");
    VX_SET(rec, phone2, "(505) 555-0194");
    std::memset(vx::settings.prcodes, 0, sizeof vx::settings.prcodes);
    vx::settings.prcodes[1].code[0] = 27;
    vx::settings.prcodes[1].code[1] = 69;
  }
  std::string expand(const std::string& t) { return vx::templateexpanded(t.data(), t.size(), rec); }
};

struct Snippet {
  const char* text;
  const char* want;
};

TEST_F(TemplateTest, Snippets) {
  const Snippet cases[] = {
      // Plain text, "**" and unknown codes.
      {"Dear *de,", "Dear Curtis,"},
      {"**", "*"},
      {"5 ** 3 = *zz15", "5 * 3 = 15"},
      {"*zz", ""},
      {"*NA *Na", " "},  // case-sensitive: neither is "na"
      // Every field of the record.
      {"*na|*a1|*a2|*ci|*st|*zi", "Red Mesa Ceramics|12 Kiln Street|Unit 4|Santa Fe|NM|87501"},
      {"*co|*de|*ti|*me|*pr|*si|*po|*pt",
       "Curtis Nakamura|Curtis|Sales Manager|100% tile|Ceramic tile|3253|(505) 555-0193|(505) 555-0194"},
      {"*ST", "New Mexico"},
      // Widths: right-aligned without "-", left with it; the byte after the
      // digits is dropped unless it is a line feed; a longer text is not cut.
      {"*na%20\n", "   Red Mesa Ceramics\n"},
      {"*na%-20x|", "Red Mesa Ceramics   |"},
      {"*na%-30 *ci", "Red Mesa Ceramics             Santa Fe"},
      {"[*st%5]", "[   NM"},
      {"*na%3x.", "Red Mesa Ceramics."},
      {"*na%x.", "Red Mesa Ceramics."},
      {"*na%-\n", "Red Mesa Ceramics\n"},
      {"*zz%4|", "    "},
      {"*a2%08|", "  Unit 4"},
      // A width wider than a printed line: cut to 255 bytes, as the engine's
      // formatting cuts it; no run of digits overflows.
      {"*zz%99999999999999999999999|", nullptr},
      // Line feeds are kept wherever they fall.
      {"A*\nB", "A\nB"},
      {"A*n\nB", "A\nB"},
      {"*na\n*ci\n", "Red Mesa Ceramics\nSanta Fe\n"},
      {"a\r\nb\fc", "a\r\nb\fc"},
      // Cut off by the end of the text: the expansion ends.
      {"x*", "x"},
      {"x*n", "x"},
      {"x*na%", "x"},
      {"x*na%-", "x"},
      {"x*na%12", "x"},
      // Dates of today.
      {"*d1|*d2|*d3", "05 Jan 87|January 05, 1987|01/05/87"},
      // Printer codes: code 1 is ESC E, code 2 empty.
      {"<*p1>", "<\x1b" "E>"},
      {"<*p2>", "<>"},
      {"<*p8>", "<>"},
  };
  for (const Snippet& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.want != nullptr) {
      EXPECT_EQ(expand(c.text), c.want);
    } else {
      EXPECT_EQ(expand(c.text), std::string(255, ' '));
    }
  }
}

TEST_F(TemplateTest, StateNameAndPrinterCodeEdges) {
  VX_SET(rec, state, "ZZ");
  EXPECT_EQ(expand("(*ST)"), "()");
  VX_SET(rec, state, "nm");
  EXPECT_EQ(expand("*ST *st"), "New Mexico nm");
  // A state slot without its zero is read within the slot only.
  std::memset(rec.state, 'N', sizeof rec.state);
  EXPECT_EQ(expand("*st"), "NN");
  EXPECT_EQ(expand("*ST"), "");
  // A printer code of six bytes has no zero of its own: all six are sent.
  for (int i = 0; i < 6; ++i) vx::settings.prcodes[7].code[i] = static_cast<uint8_t>('a' + i);
  EXPECT_EQ(expand("*p7"), "abcdef");
  vx::settings.prcodes[1].code[0] = 0;
  EXPECT_EQ(expand("*p1"), "");
}

TEST_F(TemplateTest, TimesFromTheClock) {
  struct TimeCase {
    long seconds;
    const char* want;
  };
  const TimeCase cases[] = {
      {14 * 3600 + 5 * 60 + 8, "14:05:08|14:05|02:05:08 pm|02:05 pm"},
      {9 * 3600 + 30 * 60, "09:30:00|09:30|09:30:00 am|09:30 am"},
      {12 * 3600 + 2, "12:00:02|12:00|12:00:02 pm|12:00 pm"},
      {23 * 3600 + 59 * 60 + 58, "23:59:58|23:59|11:59:58 pm|11:59 pm"},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.want);
    p.setclock(1987, 1, 5, c.seconds);
    EXPECT_EQ(expand("*t1|*t2|*t3|*t4"), c.want);
  }
  // The clock moves, today does not: the date codes keep the system's day.
  p.setclock(1987, 1, 9, 3600);
  EXPECT_EQ(expand("*d1 *t2"), "05 Jan 87 01:00");
}

}  // namespace
}  // namespace vxtest
