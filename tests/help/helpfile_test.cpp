// The topic table and the help file the build wrote: lookups, and every
// topic's text where the table says it is, as the help source has it.
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "helpfixture.h"

using namespace vx;
using namespace vxtest;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A topic of the help source: its name and lines, as the writer sees them
// (trailing blanks and trailing empty lines dropped).
struct SourceTopic {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<SourceTopic> readsource() {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/data/help/helptexts.txt");
  std::vector<SourceTopic> topics;
  std::string l;
  while (std::getline(in, l)) {
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    if (l.rfind("@@ ", 0) == 0) {
      topics.push_back({l.substr(3), {}});
    } else if (!topics.empty()) {
      topics.back().lines.push_back(l);
    }
  }
  for (SourceTopic& t : topics)
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return topics;
}

std::string builtfile() {
  std::ifstream in(std::string(VX_BINARY_DIR) + "/veldrx10.hlp", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HelpTable, LookupBeforeTheTableIsFilled) {
  helpreset();  // the table as a fresh process has it: not filled
  EXPECT_EQ(helpfind("intro"), 0);
  EXPECT_EQ(helpfind(""), -1);
  EXPECT_EQ(helpfind(nullptr), -1);
}

TEST(HelpTable, LookupIgnoresCaseAndNeedsTheWholeName) {
  helpinit();
  EXPECT_EQ(helpfind("intro"), 9);
  EXPECT_EQ(helpfind("INTRO"), 9);
  EXPECT_EQ(helpfind("Intro"), 9);
  EXPECT_EQ(helpfind(""), -1);
  EXPECT_EQ(helpfind(nullptr), -1);
  EXPECT_EQ(helpfind("intr"), 0);
  EXPECT_EQ(helpfind("intro_"), 0);
  EXPECT_EQ(helpfind("cm_save"), 0);
  EXPECT_GT(helpfind("c_phone"), 0);
  EXPECT_GT(helpfind("c_phone_memo"), 0);
  EXPECT_NE(helpfind("c_phone"), helpfind("c_phone_memo"));
  EXPECT_EQ(helpfind("sys_ibm_comp"), static_cast<int32_t>(kHelpFileOffsets[kHelpTopics - 2]));
  EXPECT_EQ(helpfind("c_search"), static_cast<int32_t>(kHelpFileOffsets[kHelpTopics - 1]));
}

TEST(HelpTable, EveryTopicFindsItsTextInTheBuiltFile) {
  helpinit();
  const std::vector<SourceTopic> source = readsource();
  ASSERT_EQ(source.size(), static_cast<size_t>(kHelpTopics));
  const std::string file = builtfile();
  ASSERT_GT(file.size(), 9u);
  EXPECT_EQ(file.substr(0, 9), "VELDRIX\r\n");

  int32_t last = 0;
  for (int i = 0; i < kHelpTopics; ++i) {
    SCOPED_TRACE(kHelpTopicNames[i]);
    EXPECT_EQ(source[i].name, kHelpTopicNames[i]);
    const int32_t at = helpfind(lower(kHelpTopicNames[i]).c_str());
    ASSERT_GT(at, last);  // strictly increasing, none missing
    last = at;
    // From the offset: the source lines with CR LF ends, then "@@"; the next
    // text starts right after it.
    std::string expect;
    for (const std::string& l : source[i].lines) {
      EXPECT_LE(l.size(), 54u) << l;
      expect += l + "\r\n";
    }
    expect += "@@\r\n";
    ASSERT_LE(at + expect.size(), file.size());
    EXPECT_EQ(file.substr(at, expect.size()), expect);
    const size_t next = i + 1 < kHelpTopics ? kHelpFileOffsets[i + 1] : file.size();
    EXPECT_EQ(at + expect.size(), next);
    // A text is never cut short by an early "@@" and opens with its title.
    ASSERT_FALSE(source[i].lines.empty());
    EXPECT_FALSE(source[i].lines[0].empty());
  }
}

// Each title names one topic only, so a title on the screen tells which
// text was found.
TEST(HelpTable, TitlesAreDistinct) {
  const std::vector<SourceTopic> source = readsource();
  for (size_t i = 0; i < source.size(); ++i)
    for (size_t j = i + 1; j < source.size(); ++j)
      EXPECT_NE(source[i].lines.at(0), source[j].lines.at(0)) << source[i].name << " " << source[j].name;
}

using BuiltHelpTest = HelpTest;

TEST_F(BuiltHelpTest, EveryKeyShowsItsTitleFirst) {
  ASSERT_EQ(helpopen((std::string(VX_BINARY_DIR) + "/veldrx10.hlp").c_str()), 1);
  const std::vector<SourceTopic> source = readsource();
  ASSERT_EQ(source.size(), static_cast<size_t>(kHelpTopics));
  for (int i = 0; i < kHelpTopics; ++i) {
    SCOPED_TRACE(kHelpTopicNames[i]);
    const std::string key = lower(kHelpTopicNames[i]);
    shots.clear();
    replies.assign(8, {" "});
    EXPECT_EQ(view(key.c_str()), 1);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0].line(8), source[i].lines[0]);
    // The last page ends with the closing prompt.
    EXPECT_EQ(shots.back().text(21, 24, 40), "End Help... Press any key to continue - ");
  }
  helptopic = "";
}

TEST_F(BuiltHelpTest, PhoneAndPhoneMemoShowTheirOwnTexts) {
  ASSERT_EQ(helpopen((std::string(VX_BINARY_DIR) + "/veldrx10.hlp").c_str()), 1);
  replies = {{" "}, {" "}};
  EXPECT_EQ(view("c_phone"), 1);
  EXPECT_EQ(view("c_phone_memo"), 1);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].line(8), "PHONE NUMBERS");
  EXPECT_EQ(shots[1].line(8), "PHONE CALL MESSAGE");
}

}  // namespace
