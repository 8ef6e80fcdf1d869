// Case folding of code page 437 text: every byte against the Unicode
// letters the code page shows, and the substring test the searches use.
#include <gtest/gtest.h>

#include <string>

#include "console/casefold.h"
#include "console/utf8.h"
#include "platform/terminal_cp437.h"

namespace {

// The small letter of a capital among the scripts code page 437 draws
// from (ASCII, Latin-1, Greek), by the Unicode charts; other characters
// are their own.
char32_t unicodesmall(char32_t u) {
  if (u >= U'A' && u <= U'Z') return u + 0x20;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 0x20;
  if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return u + 0x20;
  return u;
}

TEST(CaseFold, EveryByteFoldsToTheSmallLetterTheCodePageHolds) {
  int pairs = 0;
  for (int b = 0; b < 256; ++b) {
    const char32_t small = unicodesmall(vx::kCp437Unicode[size_t(b)]);
    int expect = b;
    if (small != vx::kCp437Unicode[size_t(b)]) {
      for (int s = 0; s < 256; ++s)
        if (vx::kCp437Unicode[size_t(s)] == small) expect = s;
    }
    if (expect != b) ++pairs;
    EXPECT_EQ(vx::foldcase(b), expect) << "byte 0x" << std::hex << b;
    // Folding is idempotent: a small letter stays.
    EXPECT_EQ(vx::foldcase(vx::foldcase(b)), vx::foldcase(b)) << "byte 0x" << std::hex << b;
  }
  // A-Z and the ten pairs the code page holds both forms of.
  EXPECT_EQ(pairs, 26 + 10);
  EXPECT_EQ(vx::foldcase(-1), -1);
  EXPECT_EQ(vx::foldcase(256), 256);
}

TEST(CaseFold, AccentedWordsMatchInEitherCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"MÜLLER & SÖHNE", "müller & söhne", true},
      {"ÇA VA", "ça va", true},
      {"CAFÉ CRÈME", "café crème", false},  // È has no place in the code page
      {"ÅSA ÆBLE ÑANDÚ", "åsa æble ñandú", false},  // Ú neither
      {"ÅSA ÆBLE ÑANDU", "åsa æble ñandu", true},
      {"ΣΦ", "σφ", true},
      {"Müller", "Muller", false},  // accents are not dropped
      {"straße", "STRASSE", false},
  };
  for (const Case& c : cases) {
    std::string a, b;
    int unmapped = 0;
    ASSERT_TRUE(vx::utf8tocp437(c.a, &a, &unmapped));
    ASSERT_TRUE(vx::utf8tocp437(c.b, &b, &unmapped));
    EXPECT_EQ(vx::strfolded(a) == vx::strfolded(b), c.same) << c.a << " / " << c.b;
  }
}

TEST(CaseFold, ContainsStopsAtTheSlotEndOrItsZero) {
  struct Case {
    std::string text;
    size_t n;
    const char* needle;
    bool found;
  } cases[] = {
      {"Acme Widgets", 12, "widget", true},
      {"Acme Widgets", 12, "WIDGET", false},  // the needle must be folded
      {"Acme Widgets", 12, "", true},
      {"Acme Widgets", 8, "widget", false},   // only n bytes count
      {std::string("Acme\0Widgets", 12), 12, "widget", false},  // past the zero
      {"Acme", 4, "acme", true},
      {"Acm", 3, "acme", false},
      {"aaab", 4, "aab", true},
      {"", 10, "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx::foldedcontains(c.text.data(), c.n, c.needle), c.found) << c.text << " / " << c.needle;

  std::string name, needle;
  int unmapped = 0;
  ASSERT_TRUE(vx::utf8tocp437("Müller & Söhne GmbH", &name, &unmapped));
  ASSERT_TRUE(vx::utf8tocp437("MÜLLER", &needle, &unmapped));
  EXPECT_TRUE(vx::foldedcontains(name.c_str(), name.size(), vx::strfolded(needle)));
}

}  // namespace
