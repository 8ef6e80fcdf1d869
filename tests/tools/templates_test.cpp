// The templates shipped (the samples of the demonstration and the plain
// starting ones of every installation): 7-bit text
// whose every "*" field code is one the form letter engine knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "common/filetext.h"

namespace fs = std::filesystem;
using vxtest::slurp;

namespace {

const std::set<std::string> kCodes = {
    "na", "a1", "a2", "ci", "st", "ST", "zi", "co", "de", "ti", "me", "pr", "si", "po", "pt",
    "d1", "d2", "d3", "t1", "t2", "t3", "t4", "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7",
};

// Returns "" when text is a valid template, else what is wrong with it.
std::string problem(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == 0 || b > 127) return "byte " + std::to_string(b) + " at " + std::to_string(i);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '*') continue;
    if (i + 1 < text.size() && text[i + 1] == '*') {
      ++i;
      continue;
    }
    if (i + 2 >= text.size()) return "code cut off at " + std::to_string(i);
    const std::string code = text.substr(i + 1, 2);
    if (!kCodes.count(code)) return "unknown code *" + code + " at " + std::to_string(i);
    i += 2;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      size_t j = i + 2;
      if (j < text.size() && text[j] == '-') ++j;
      const size_t digits = j;
      while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j == digits) return "width without digits at " + std::to_string(i);
      if (j >= text.size()) return "width cut off at " + std::to_string(i);
      i = text[j] == '\n' ? j - 1 : j;  // the character after the digits is dropped unless LF
    }
  }
  return "";
}

TEST(Templates, TheCheckerItselfTellsGoodFromBad) {
  struct Case {
    const char* text;
    bool good;
  } cases[] = {
      {"Dear *de,\n", true},   {"**\n", true},          {"*na%-30 *ci\n", true},
      {"*na%20\n", true},      {"*zz\n", false},        {"*n", false},
      {"*na%\n", false},       {"caf\xc3\xa9\n", false}, {"*p8\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(problem(c.text).empty(), c.good) << c.text;
}

TEST(Templates, EverySampleIsValid) {
  const fs::path dir = fs::path(VX_SOURCE_DIR) / "data" / "templates";
  for (const char* name : {"veldrix.lbl", "veldrix.1", "veldrix.2", "veldrix.3", "veldrix.4", "veldrix.5",
                           "plain/veldrix.lbl", "plain/veldrix.1", "plain/veldrix.2", "plain/veldrix.3",
                           "plain/veldrix.4", "plain/veldrix.5"}) {
    SCOPED_TRACE(name);
    const std::string text = slurp(dir / name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(problem(text), "");
    EXPECT_EQ(text.back(), '\n') << "the last line is ended, so copies do not run together";
    EXPECT_NE(text.find("*na"), std::string::npos) << "names the company";
  }
  // A label is one line per address line: name, contact, two street lines,
  // city line, and a blank line between labels.
  const std::string label = slurp(dir / "veldrix.lbl");
  EXPECT_EQ(std::count(label.begin(), label.end(), '\n'), 6);
}

}  // namespace
