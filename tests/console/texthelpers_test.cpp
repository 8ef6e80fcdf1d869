// The string utilities of headings and menus: center, chcmpi, dashes.
#include <gtest/gtest.h>

#include <string>

#include "console/strutil.h"

namespace {

TEST(TextHelpers, Center) {
  struct Case {
    int width;
    std::string text;
    std::string expect;
  } cases[] = {
      {10, "abcd", "   abcd"},   // (10 + 1 - 4) / 2 = 3 blanks
      {11, "abcd", "    abcd"},  // (11 + 1 - 4) / 2 = 4
      {5, "abcd", " abcd"},      // (5 + 1 - 4) / 2 = 1
      {5, "abcde", "abcde"},     // 0: the text itself
      {3, "abcdef", "abcdef"},
      {-20, "ab", "ab"},
      {80, "", std::string(40, ' ')},
      {500, "x", std::string(66, ' ') + "x"},  // the width is limited to 132
      {132, std::string(132, 'y'), std::string(132, 'y')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(vx::center(c.width, c.text.c_str())), c.expect) << c.width << " " << c.text;

  const char* text = "abcdef";
  EXPECT_EQ(vx::center(3, text), text);  // too long: handed back uncopied
  EXPECT_STREQ(vx::center(4, nullptr), "  ");
}

TEST(TextHelpers, ChcmpiFoldsOnlyAsciiCapitals) {
  EXPECT_EQ(vx::chcmpi('A', 'a'), 0);
  EXPECT_EQ(vx::chcmpi('y', 'Y'), 0);
  EXPECT_EQ(vx::chcmpi('b', 'A'), 1);
  EXPECT_EQ(vx::chcmpi('a', 'C'), -2);
  EXPECT_NE(vx::chcmpi('[', '{'), 0);
  EXPECT_NE(vx::chcmpi(0xC9, 0xE9), 0);  // high bytes are not letters here
}

TEST(TextHelpers, DashesAreLimited) {
  EXPECT_STREQ(vx::dashes(3), "---");
  EXPECT_STREQ(vx::dashes(0), "");
  EXPECT_STREQ(vx::dashes(-5), "");
  EXPECT_EQ(std::string(vx::dashes(1000)), std::string(132, '-'));
}

}  // namespace
