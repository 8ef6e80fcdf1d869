// Number pictures: numfmt on the system's pictures and every flag, numparse
// on its accepted forms and each of its errors.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/numbers.h"
#include "platform/errnum.h"

namespace {

TEST(NumFmt, Pictures) {
  struct Case {
    const char* picture;
    int32_t value;
    const char* expect;
  } cases[] = {
      {",", 1234567, "1,234,567"},
      {"2", 5, " 5"},
      {",.2", 1234567, "12,345.67"},
      {".2", 5, ".05"},
      {"", -5, "-5"},
      {"", 0, "0"},
      {"", 42, "42"},
      {"3", 1234, "1234"},  // the width is a minimum
      {",", 999, "999"},
      {",", 1000, "1,000"},
      {",", -1234567, "-1,234,567"},
      {",.3", 1234567, "1,234.567"},
      {",.2", 5, ".05"},
      {"", INT32_MIN, "-2147483648"},
      {",", INT32_MIN, "-2,147,483,648"},
      {",", INT32_MAX, "2,147,483,647"},
      {"v2", 1234, "12.34"},
      {".2", -5, "-.05"},
      {"8.2", 0, "     .00"},
      {".9", 5, ".000000005"},
      {"$,.2", 123456, "$1,234.56"},
      {"%", 50, "50%"},
      {"+", 5, "+5"},
      {"+", -5, "-5"},
      {"+5", 42, "  +42"},
      {"-+", 5, "+5"},  // the later sign style wins
      {"+-", 5, "5"},
      {"5-", -42, "  42-"},
      {"5-", 42, "  42 "},  // a trailing style with a width keeps the column
      {".1-", 42, "4.2"},   // ... and without one it does not
      {"5+", 42, "  42+"},
      {"d3", 0, "  -"},
      {"b3", 0, "   "},
      {"d", 0, "-"},
      {"b", 0, " "},
      {"db2", 0, "  "},
      {"d3", 5, "  5"},  // only a zero value is replaced
      {"99", 7, "                              7"},  // width limited to 31
      {nullptr, 12, "12"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(vx::numfmt(c.picture, c.value), c.expect)
        << (c.picture ? c.picture : "(null)") << " " << c.value;
}

TEST(NumFmt, WidestPictureFitsItsBuffer) {
  // Every flag, both sign styles and the widest field on the longest value.
  EXPECT_EQ(std::string(vx::numfmt("$%,+99.2-", INT32_MIN)),
            std::string(14, ' ') + "-$21,474,836.48-%");
  EXPECT_EQ(std::string(vx::numfmt("$%,+31.9-", INT32_MIN)),
            std::string(16, ' ') + "-$2.147483648-%");
}

TEST(NumPicture, Parts) {
  vx::NumPicture p;
  vx::numpicture("$%,d12v3+", p);
  EXPECT_TRUE(p.dollar);
  EXPECT_TRUE(p.percent);
  EXPECT_TRUE(p.thousands);
  EXPECT_EQ(p.zero, 'd');
  EXPECT_EQ(p.width, 12);
  EXPECT_EQ(p.mark, 'v');
  EXPECT_EQ(p.decimals, 3);
  EXPECT_EQ(p.leadsign, 0);
  EXPECT_EQ(p.trailsign, '+');

  vx::numpicture("", p);
  EXPECT_EQ(p.leadsign, '-');  // no sign style given: a leading "-"
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.mark, 0);

  vx::numpicture("4.", p);  // a mark without its digit is no mark
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.mark, 0);
  EXPECT_EQ(p.decimals, 0);
}

TEST(NumParse, ValuesAndErrors) {
  struct Case {
    const char* picture;
    std::string text;
    int32_t value;
    int err;
  } cases[] = {
      {"", " 42 ", 42, 0},
      {"", "-7", -7, 0},
      {"", "7-", -7, 0},
      {"", "+7", 7, 0},
      {"", "7+", 7, 0},
      {"", "-5+", -5, 0},  // a trailing sign counts only without a leading one
      {"", "0007", 7, 0},
      {"", "000", 0, 0},
      {"", "-0", 0, 0},
      {"", "", 0, 0},
      {"", "   ", 0, 0},
      {"", "\t12\r\n", 12, 0},
      {"", "123456789", 123456789, 0},
      {"", "00000000000123", 123, 0},  // leading zeros are not digits
      {",", "1234", 1234, 0},
      {"", "4x", 0, vx::ERR_NOTNUMBER},
      {"", "1 2", 0, vx::ERR_NOTNUMBER},
      {"", "-", 0, vx::ERR_NOTNUMBER},
      {"", ".", 0, vx::ERR_NOTNUMBER},
      {"", "--5", 0, vx::ERR_NOTNUMBER},
      {"", "12\xff", 0, vx::ERR_NOTNUMBER},
      {"", "1,234", 0, vx::ERR_NOTNUMBER},
      {"", "1.5x", 0, vx::ERR_NOTNUMBER},  // leftovers are found first
      {"", "1.5", 0, vx::ERR_FRACTION},
      {"", "1.", 0, vx::ERR_FRACTION},
      {"", "1234567890", 0, vx::ERR_TOOBIG},
      {"", "-2147483648", 0, vx::ERR_TOOBIG},
      {"", std::string(200, '9'), 0, vx::ERR_TOOBIG},
      {"v2", "1234", 1234, 0},
      {"v2", "12.", 1200, 0},
      {"v2", "12.3", 1230, 0},
      {"v2", ".5", 50, 0},
      {"v2", "0.5", 50, 0},
      {"v2", "0.", 0, 0},
      {"v2", "1234567", 1234567, 0},
      {"v2", "1.234", 0, vx::ERR_FRACTIONLONG},
      {"v2", "12345678", 0, vx::ERR_TOOBIG},
      {"v2", "12345678.123", 0, vx::ERR_TOOBIG},  // too big is found before too long
      {".2", "12", 1200, 0},
      {".2", "12.3", 1230, 0},
      {".2", "-1.05", -105, 0},
      {".2", "1.05-", -105, 0},
      {".2", "1234567", 123456700, 0},
      {".2", "12345678", 0, vx::ERR_TOOBIG},
      {"5.2", " 12.34 ", 1234, 0},
      {".9", ".123456789", 123456789, 0},
      {".9", "1", 0, vx::ERR_TOOBIG},
      {nullptr, "3", 3, 0},
  };
  for (const Case& c : cases) {
    vx::errnum = 99;
    EXPECT_EQ(vx::numparse(c.picture, c.text.c_str()), c.value)
        << (c.picture ? c.picture : "(null)") << " \"" << c.text << "\"";
    EXPECT_EQ(vx::errnum, c.err) << (c.picture ? c.picture : "(null)") << " \"" << c.text << "\"";
  }
  vx::errnum = 99;
  EXPECT_EQ(vx::numparse("", nullptr), 0);
  EXPECT_EQ(vx::errnum, 0);
}

}  // namespace
