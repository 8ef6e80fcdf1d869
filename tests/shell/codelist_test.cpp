// The codes list: named codes in four columns, marked ones starred.
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "pages/codes.h"
#include "settings/settingsheader.h"
#include "shell/shellfixture.h"

namespace vxtest {
namespace {

// A row with each text placed at its column, trailing blanks cut.
std::string place(std::initializer_list<std::pair<int, const char*>> parts) {
  std::string r(80, ' ');
  // Columns count from 1, string positions from 0. Each text replaces as many blanks as it has
  // characters, so later columns do not shift.
  for (const auto& [col, text] : parts) r.replace(col - 1, std::strlen(text), text);
  // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
  // is erased.
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

struct ListCase {
  const char* what;
  std::vector<const char*> names;  // codes A, B, ... ("" = no name)
  // Bit 0 is code A, bit 1 code B and so on: 0x0009 marks A and D.
  uint16_t codes;
  int allcodes;
  std::vector<std::string> rows;  // rows 18, 19, 20, trailing blanks cut
  // The letters expected in markedcodes. A marked code without a name counts here although it is
  // not listed on the screen.
  const char* marked;
};
// GoogleTest calls this to show the case by name in its messages.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }


// ShellTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class CodeList : public ShellTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CodeList, DrawsNamedCodesAndStarsTheMarkedOnes) {
  const ListCase& t = GetParam();
  // This also ends the names: strncpy writes no zero after a name of twelve characters, so the
  // thirteenth byte must be zero beforehand.
  std::memset(vx::settings.codenames, 0, sizeof vx::settings.codenames);
  for (size_t i = 0; i < t.names.size(); ++i)
    std::strncpy(vx::settings.codenames[i], t.names[i], 12);
  vx::allcodes = t.allcodes;
  vx::codelist(t.codes, 18);
  for (size_t i = 0; i < t.rows.size(); ++i) EXPECT_EQ(trimmed(18 + static_cast<int>(i)), t.rows[i]) << i;
  // Rows the case does not give must be blank, so an extra entry fails the test.
  for (size_t i = t.rows.size(); i < 3; ++i) EXPECT_EQ(trimmed(18 + static_cast<int>(i)), "") << i;
  EXPECT_STREQ(vx::markedcodes, t.marked);
  // Starred entries are yellow, the others cyan.
  for (int r = 18; r <= 20; ++r)
    for (int c : {3, 22, 41, 60}) {
      const char ch = row(r)[c - 1];
      // An unmarked entry starts with a blank, so the letter in the next cell tells it from an
      // empty place.
      const bool entry = ch == '*' || (ch == ' ' && row(r)[c] != ' ');
      if (!entry) continue;
      EXPECT_EQ(attrat(r, c), vx::colour(ch == '*' ? vx::COL_YELLOW : vx::COL_CYAN)) << r << "," << c;
    }
}

// Twelve names fill the three rows of four exactly, running across before down.
const std::vector<const char*> kTwelve = {"Alpha", "Bravo",  "Charlie", "Delta",
                                          "Echo",  "Foxtrot", "Golf",   "Hotel",
                                          "India", "Juliet", "Kilo",    "Lima"};

// The last argument builds test names from what, so those texts must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeList,
    ::testing::Values(
        // A is set but has no name: only D is listed starred; B without star.
        ListCase{"unnamedmarked",
                 {"", "Buyers", "", "Dealers"},
                 0x0009,
                 0,
                 {place({{3, " B - Buyers"}, {22, "*D - Dealers"}})},
                 "AD"},
        ListCase{"allnamed",
                 kTwelve,
                 0x0822,  // B, F, L
                 0,
                 {place({{3, " A - Alpha"}, {22, "*B - Bravo"}, {41, " C - Charlie"},
                         {60, " D - Delta"}}),
                  place({{3, " E - Echo"}, {22, "*F - Foxtrot"}, {41, " G - Golf"},
                         {60, " H - Hotel"}}),
                  place({{3, " I - India"}, {22, " J - Juliet"}, {41, " K - Kilo"},
                         {60, "*L - Lima"}})},
                 "BFL"},
        // Outside the company pages every named code is marked.
        ListCase{"allcodes",
                 {"Buyers", "", "Clients"},
                 0,
                 1,
                 {place({{3, "*A - Buyers"}, {22, "*C - Clients"}})},
                 "ABCDEFGHIJKL"},
        ListCase{"nonames", {}, 0x0FFF, 0, {}, "ABCDEFGHIJKL"},
        ListCase{"fullname",
                 {"", "", "", "", "", "", "", "", "", "", "", "ABCDEFGHIJKL"},
                 0x0800,
                 0,
                 {place({{3, "*L - ABCDEFGHIJKL"}})},
                 "L"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShellTest, CodeListReadsAnUnterminatedNameSlotNoFurtherThanItsTwelveCharacters) {
  std::memset(vx::settings.codenames, 0, sizeof vx::settings.codenames);
  std::memset(vx::settings.codenames[0], 'X', 13);  // no terminating zero
  // The Y's lie directly after the X's, so a reader that passed the slot's end would show them in
  // the entry for A.
  std::memset(vx::settings.codenames[1], 'Y', 5);
  vx::allcodes = 0;
  vx::codelist(0x0001, 18);
  EXPECT_EQ(trimmed(18), place({{3, "*A - XXXXXXXXXXXX"}, {22, " B - YYYYY"}}));
}

}  // namespace
}  // namespace vxtest
