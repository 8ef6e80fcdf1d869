// The string utilities: case conversion, letter lists, repeated characters,
// copies and the environment (through the scripted platform).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/strutil.h"
#include "platform/errnum.h"
#include "platform/scripted.h"

namespace {

// Checks the string helpers by feeding them small tables of inputs and comparing the returned
// text, index or pointer with literals. The tests share no data of their own and can run in any
// order. Pointer comparisons matter as much as text ones: they show which helpers work in place
// and which hand out a copy that goes back through strfree. Only the environment test needs a
// platform, so it installs a scripted one, sets its variables and then looks them up.
TEST(StrUtil, CaseChangesOnlyAsciiLetters) {
  struct Case {
    int c, low, up;
  } cases[] = {{'A', 'a', 'A'}, {'Z', 'z', 'Z'}, {'a', 'a', 'A'}, {'z', 'z', 'Z'}, {'@', '@', '@'},
               {'[', '[', '['}, {'`', '`', '`'}, {'{', '{', '{'}, {'5', '5', '5'}, {0xC9, 0xC9, 0xC9},
               {0xE9, 0xE9, 0xE9}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(vx::lower(c.c), c.low) << c.c;
    EXPECT_EQ(vx::upper(c.c), c.up) << c.c;
  }

  // The buffer is a writable array because both conversions change it in place and return the same
  // pointer. The byte 0xC9 has to survive both passes, as only A to Z and a to z have a case here.
  char text[] = "Acme \xC9tude Co. 12";
  EXPECT_EQ(vx::strlower(text), text);
  EXPECT_STREQ(text, "acme \xC9tude co. 12");
  EXPECT_EQ(vx::strupper(text), text);
  EXPECT_STREQ(text, "ACME \xC9TUDE CO. 12");
  EXPECT_EQ(vx::strlower(nullptr), nullptr);
  EXPECT_EQ(vx::strupper(nullptr), nullptr);
}

TEST(StrUtil, WordIndex) {
  struct Case {
    int ch;
    const char* list;
    // Position of the matching word counted from 1, with 0 for no match. A run of blanks separates
    // words just once, so 'c' in "  ab   cd  " gives 2, and when two words share a first letter
    // the earlier one wins.
    int expect;
  } cases[] = {
      {'o', "Busy Noans Incoming Ok", 4}, {'B', "Busy Noans Incoming Ok", 1},
      {'N', "Busy Noans Incoming Ok", 2}, {'x', "Busy Noans Incoming Ok", 0},
      {'u', "Busy Noans Incoming Ok", 0},  // only first characters count
      {'a', nullptr, 0},                  {'a', "", 0},
      {'c', "  ab   cd  ", 2},            {'b', "bad bee", 1},
      {' ', "a b", 0},                    {0, "a b", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx::wordindex(c.ch, c.list), c.expect) << static_cast<char>(c.ch) << " in "
                                                      << (c.list ? c.list : "(null)");
}

TEST(StrUtil, Initials) {
  struct Case {
    const char* list;
    // The separator depends on what follows the letter, not on whether another word comes: "b no"
    // gives "b, n, " because an 'o' still follows the 'n', while "m c" ends right at the 'c' and
    // gets none.
    const char* expect;
  } cases[] = {
      {"b n i o", "b, n, i, o"}, {"m c", "m, c"}, {"x", "x"},          {nullptr, ""},
      {"", ""},                  {"b no", "b, n, "}, {"b n ", "b, n, "}, {"  y  n", "y, n"},
  };
  for (const Case& c : cases) {
    char out[32];
    vx::initials(c.list, out, sizeof out);
    EXPECT_STREQ(out, c.expect) << (c.list ? c.list : "(null)");
  }
  // Five bytes hold "b, n" and its terminator, so the list is cut to fit the size passed in.
  char small[5] = "zzzz";
  vx::initials("b n i o", small, sizeof small);
  EXPECT_STREQ(small, "b, n");
}

TEST(StrUtil, RepChar) {
  // Lengths above 132 are cut to 132, and zero or negative ones give an empty string.
  EXPECT_EQ(std::string(vx::repchar(200, '*')), std::string(132, '*'));
  EXPECT_EQ(std::string(vx::repchar(132, '=')), std::string(132, '='));
  EXPECT_STREQ(vx::repchar(3, 'x'), "xxx");
  EXPECT_STREQ(vx::repchar(0, '*'), "");
  EXPECT_STREQ(vx::repchar(-1, '*'), "");
  EXPECT_STREQ(vx::repchar(2, 0xB0), "\xB0\xB0");
}

TEST(StrUtil, StrSave) {
  const char* original = "Acme";
  char* copy = vx::strsave(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_STREQ(copy, "Acme");
  vx::strfree(copy);

  char* empty1 = vx::strsave("");
  char* empty2 = vx::strsave("");
  ASSERT_NE(empty1, nullptr);
  EXPECT_EQ(empty1, empty2);  // one shared empty string
  EXPECT_STREQ(empty1, "");
  vx::strfree(empty1);
  vx::strfree(empty2);
  EXPECT_STREQ(vx::strsave(""), "");  // still intact after being "freed"

  EXPECT_EQ(vx::strsave(nullptr), nullptr);
  vx::strfree(nullptr);
}

TEST(StrUtil, EnvgetUpcasesTheName) {
  vx::ScriptedPlatform platform;
  vx::setplatform(&platform);
  platform.setenv("BIOS", "1");
  platform.setenv("HELPSHOW", "");

  for (const char* given : {"bios", "Bios", "BIOS"}) {
    char name[8];
    std::snprintf(name, sizeof name, "%s", given);
    // Cleared before each lookup so that the check below shows a successful envget leaves it at 0.
    vx::errnum = 0;
    char* value = vx::envget(name);
    EXPECT_STREQ(name, "BIOS");
    ASSERT_NE(value, nullptr) << given;
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(vx::errnum, 0);
    vx::strfree(value);
  }

  char helpshow[] = "helpshow";
  char* value = vx::envget(helpshow);
  ASSERT_NE(value, nullptr);  // set but empty is still set
  EXPECT_STREQ(value, "");
  vx::strfree(value);

  // The name is converted to capitals in place even when the lookup fails, so callers must pass a
  // writable array and not a literal.
  char missing[] = "veldrix_none";
  EXPECT_EQ(vx::envget(missing), nullptr);
  EXPECT_STREQ(missing, "VELDRIX_NONE");
  vx::setplatform(nullptr);
}

TEST(StrUtil, LeadDigitsAndSkipBlanks) {
  EXPECT_EQ(vx::leaddigits("0099ab1"), 4);
  EXPECT_EQ(vx::leaddigits("ab1"), 0);
  EXPECT_EQ(vx::leaddigits(""), 0);
  EXPECT_EQ(vx::leaddigits(nullptr), 0);

  const char* text = "   x y";
  EXPECT_EQ(vx::skipblanks(text), text + 3);
  EXPECT_STREQ(vx::skipblanks("\tx"), "\tx");  // only blanks are skipped
  EXPECT_STREQ(vx::skipblanks("   "), "");
  char writable[] = "  ab";
  EXPECT_EQ(vx::skipblanks(writable), writable + 2);
  EXPECT_EQ(vx::skipblanks(static_cast<const char*>(nullptr)), nullptr);
}

}  // namespace
