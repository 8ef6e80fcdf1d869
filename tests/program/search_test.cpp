// Whole-program runs of F7, the search of every field on the company
// pages: found and shown on the page that was shown, the repeat with an
// empty line, NOT FOUND leaving the company, ESC, the prompt's typing kept,
// the refusal during an edit, and nothing at all outside the pages.
#include <cstring>

#include "console/keys.h"
#include "program/programfixture.h"

namespace vxtest {
namespace {

constexpr const char* kPages = "1\r";
constexpr const char* kEsc = "\x1b";
constexpr int kF7 = 65;

class SearchTest : public ProgramTest {
 protected:
  // Twelve companies, "Company 00000" to "Company 00011"; the word zebra
  // is only in the comment of the third contact of company 7 and in the
  // memo of company 10.
  void SetUp() override {
    ProgramTest::SetUp();
    writesettings(defaults());
    ASSERT_EQ(vx::companycreate("veldrix"), 1);
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    for (int i = 0; i < 12; ++i) {
      vx::CompanyRecord r = company(i);
      for (int k = 0; k < 3; ++k) {
        r.contacts[k].date = static_cast<uint16_t>(31800 + k);
        std::snprintf(r.contacts[k].memo, sizeof r.contacts[k].memo, "memo %d", k);
        std::snprintf(r.contacts[k].comment, sizeof r.contacts[k].comment, "comment %d", k);
      }
      if (i == 7) std::strcpy(r.contacts[2].comment, "bring the Zebra catalogue");
      if (i == 10) std::strcpy(r.memo, "ZEBRA crossing");
      ASSERT_EQ(vx::btAdd(h, &r), 1);
    }
    vx::btClose(h);
  }
  static std::string shown(const Shot& s) { return s.row(5).substr(12, 13); }
};

TEST_F(SearchTest, FindsRepeatsAndSaysNotFound) {
  keys({kPastIntro, kPages});
  then({{kF7}});
  then({"zebra"});
  then({"\r"});
  then({{kF7}, "\r"});
  int bellsbefore = -1;
  then({{kF7}, "nowhere\r"}, [&] { bellsbefore = errorbells(p); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shown(shots[0]), "Company 00000");
  EXPECT_EQ(shots[1].row(24).substr(0, 43), "search for: " + std::string(30, ' ') + ".");
  EXPECT_EQ(shots[1].currow, 24);
  EXPECT_EQ(shots[1].curcol, 13);
  EXPECT_EQ(shots[2].row(24).substr(0, 17), "search for: zebra");

  // Found on the header page, with the prompt under the page as it was.
  const Shot& found = shots[3];
  EXPECT_EQ(shown(found), "Company 00007");
  EXPECT_EQ(found.trimmed(3), "INDEX: (name) - Company 00007");
  EXPECT_EQ(found.trimmed(24), "FOUND IN CONTACT COMMENT");
  EXPECT_EQ(found.attr(24, 1), vx::colour(vx::COL_LRED));
  EXPECT_EQ(found.row(22).substr(0, 35), "Key (Add Del Index ENTER=change):  ");
  EXPECT_EQ(found.trimmed(23), shots[0].trimmed(23));
  EXPECT_EQ(found.currow, 22);
  EXPECT_EQ(found.curcol, shots[0].curcol);

  // Enter alone repeats the search from the company now shown.
  EXPECT_EQ(shown(shots[4]), "Company 00010");
  EXPECT_EQ(shots[4].trimmed(24), "FOUND IN MEMO");

  // A text found nowhere: the bell, NOT FOUND, the company stays.
  EXPECT_EQ(at(5, 13, 13), "Company 00010");
  EXPECT_EQ(trimmed(24), "NOT FOUND");
  EXPECT_EQ(errorbells(p), bellsbefore + 1);
}

TEST_F(SearchTest, KeepsThePageAndTheFoundCompanyIsWhereThePagesGoOn) {
  keys({kPastIntro, kPages, "c\r"});
  then({{kF7}, "ZEBRA\r"});
  then({{kF7}, "\r"});
  then({{kF7}, "\r"});
  then({{kDown}});
  then({kEsc, kPages});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[0].row(2).substr(67), "CONTACTS PAGE");
  // Found on the contacts page, the comment in the third row.
  EXPECT_EQ(shots[1].row(2).substr(67), "CONTACTS PAGE");
  EXPECT_EQ(shots[1].trimmed(3), "INDEX: (name) - Company 00007");
  EXPECT_NE(shots[1].row(8).find("bring the Zebra catalogue"), std::string::npos) << shots[1].row(8);
  EXPECT_EQ(shots[1].trimmed(24), "FOUND IN CONTACT COMMENT");
  EXPECT_EQ(shots[2].trimmed(3), "INDEX: (name) - Company 00010");
  // Round past the last company to the first holder again.
  EXPECT_EQ(shots[3].trimmed(3), "INDEX: (name) - Company 00007");
  // Down goes on from the company found.
  EXPECT_EQ(shots[4].trimmed(3), "INDEX: (name) - Company 00008");
  // Left and come back: the pages start where they were.
  EXPECT_EQ(trimmed(3), "INDEX: (name) - Company 00008");
  EXPECT_EQ(at(2, 68, 13), "CONTACTS PAGE");
}

TEST_F(SearchTest, EscLeavesThePromptWithWhatWasTypedThere) {
  keys({kPastIntro, kPages, "company 00003"});
  // F3 at the question only rings the bell: no dial writes over it.
  then({{kF7}, "zeb", {61}, "\b\b\b", kEsc});
  then({"\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  const Shot& s = shots[0];
  EXPECT_EQ(shown(s), "Company 00000");
  EXPECT_EQ(s.trimmed(24), "");
  EXPECT_EQ(s.row(22).substr(35, 13), "company 00003");
  EXPECT_EQ(s.currow, 22);
  EXPECT_EQ(s.curcol, 36 + 13);
  EXPECT_EQ(errorbells(p), 1);
  EXPECT_EQ(vx::dialok, 1) << "the dial keys work again at the prompt";
  // The prompt goes on with its text: a find by key.
  EXPECT_EQ(trimmed(24), "FOUND");
  EXPECT_EQ(at(5, 13, 13), "Company 00003");
}

TEST_F(SearchTest, DuringAnEditOnlySaysWhyAndOutsideThePagesDoesNothing) {
  keys({kPastIntro});
  then({{kF7}});
  then({kPages, "\r", {kF7}});
  then({kEsc, {kF7}, "zebra\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  // The main menu: no question, no word, no bell.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(shots[1].row(r), shots[0].row(r)) << r;
  EXPECT_EQ(shots[1].row(1).substr(0, 9), "MAIN MENU");
  EXPECT_EQ(errorbells(p), 1) << "only the edit's refusal rings";
  // In the middle of changing the header page.
  const Shot& s = shots[2];
  EXPECT_EQ(s.trimmed(24), "finish or leave the edit first");
  EXPECT_EQ(s.row(22).substr(0, 16), "company name :  ");
  EXPECT_EQ(s.currow, 22);
  // After the edit, F7 works again.
  EXPECT_EQ(trimmed(24), "FOUND IN CONTACT COMMENT");
}

}  // namespace
}  // namespace vxtest
