// The record browser with descriptions of its own: missing operations,
// one, two and three pages, odd page names, arguments it must refuse, the
// results of edit, add and delete routines, and the memory it keeps per
// database handle.  Page routines here record what they were shown.
#include "pages/browser.h"

#include "pages/headerfixture.h"
#include "console/keys.h"

namespace vxtest {
namespace {

constexpr int kDown = 80, kRight = 77, kLeft = 75;

// What the page routines saw: one entry per call, "<page>:<name>".
std::vector<std::string> shown;
int editresult = 0;
int opresult = 0;

void show0() { shown.push_back(std::string("0:") + vx::curcompany.name); }
void show1() { shown.push_back(std::string("1:") + vx::curcompany.name); }
void show2() { shown.push_back(std::string("2:") + vx::curcompany.name); }
// An edit or add that scribbles over the buffer before it reports.
int scribble() {
  std::strcpy(vx::curcompany.name, "scribbled");
  return editresult;
}
// An add that fails after moving the database elsewhere.
int addelsewhere() {
  vx::btLast(vx::dbhandle, &vx::curcompany);
  std::strcpy(vx::curcompany.name, "scribbled");
  return opresult;
}
int deletecurrent() { return vx::btDelete(vx::dbhandle) == 1 ? 1 : 0; }

const vx::BrowsePage kThree[] = {{show0, scribble, "k0"}, {show1, nullptr, "k1"}, {show2, nullptr, "k2"}};

class Browser : public PagesFixture {
 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    shown.clear();
    editresult = 0;
    opresult = 0;
    std::memset(vx::browsememory, 0, sizeof vx::browsememory);
    vx::settings.syncfreq = 5;
    for (const char* n : {"Alpha", "Bravo", "Charlie"}) add(company(n, "P", "1"));
  }
  vx::BrowseDesc desc(const char* names, const vx::BrowsePage* pages) const {
    vx::BrowseDesc d{};
    d.record = &vx::curcompany;
    d.recsize = sizeof vx::curcompany;
    d.db = vx::dbhandle;
    d.pagenames = names;
    d.pages = pages;
    d.syncfreq = [] { return static_cast<int>(vx::settings.syncfreq); };
    return d;
  }
  // Browses until the keys run out; true when the browser returned.
  static bool browse(const vx::BrowseDesc& d) {
    return run([&] { vx::browse(d); });
  }
  int bells() const { return errorbells(p); }
};

TEST_F(Browser, WithoutOperationsEveryTextIsAKeyThatCannotBeFound) {
  const vx::BrowsePage one[] = {{show0, nullptr, "k0"}};
  p.type("a\r");
  EXPECT_FALSE(browse(desc("Only", one)));
  EXPECT_EQ(trimmed(24), "You can't find a record from here");
  EXPECT_TRUE(trimmed(22).starts_with("Key (ENTER=change):  "));
  EXPECT_EQ(trimmed(23), "");  // no page line for a single page
  p.type("\r");
  EXPECT_FALSE(browse(desc("Only", one)));
  EXPECT_EQ(trimmed(24), "there is nothing to change");
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"0:Alpha", "0:Alpha"}));
}

TEST_F(Browser, OnePageAllowsNoLeftOrRight) {
  const vx::BrowsePage one[] = {{show0, nullptr, "k0"}};
  p.ext(kRight);
  p.ext(kLeft);
  p.ext(kDown);
  p.type("\x1b");
  EXPECT_TRUE(browse(desc("Only", one)));
  EXPECT_EQ(bells(), 2);  // the line editor refuses both
  EXPECT_EQ(shown, (std::vector<std::string>{"0:Alpha", "0:Bravo"}));
}

TEST_F(Browser, TwoPagesWrapWithoutAPageLine) {
  const vx::BrowsePage two[] = {{show0, nullptr, "k0"}, {show1, nullptr, "k1"}};
  p.ext(kRight);
  p.ext(kRight);
  p.ext(kLeft);
  EXPECT_FALSE(browse(desc("One Two", two)));
  EXPECT_EQ(shown, (std::vector<std::string>{"0:Alpha", "1:Alpha", "0:Alpha", "1:Alpha"}));
  EXPECT_EQ(trimmed(23), "");
  EXPECT_TRUE(trimmed(22).starts_with("Key :  "));  // page 1 has no edit routine
}

TEST_F(Browser, PageNamesAreWordsBetweenAnyBlanks) {
  p.type("t\r");
  EXPECT_FALSE(browse(desc("  One   Two  Three ", kThree)));
  EXPECT_EQ(shown.back(), "1:Alpha");
  EXPECT_EQ(trimmed(23), "PAGE:   One   Two  Three");
  for (int c = 15; c <= 17; ++c) EXPECT_EQ(attrat(23, c), vx::colourreverse()) << c;
  EXPECT_NE(attrat(23, 9), vx::colourreverse());
  EXPECT_NE(attrat(23, 20), vx::colourreverse());
}

TEST_F(Browser, RefusesToRunOnWhatItCannotBrowse) {
  const vx::BrowsePage one[] = {{show0, nullptr, "k0"}};
  vx::BrowseDesc blank = desc(" \t ", one);
  vx::BrowseDesc nohandle = desc("Only", one);
  nohandle.db = 0;
  vx::BrowseDesc farhandle = desc("Only", one);
  farhandle.db = vx::kBrowseSlots;
  vx::BrowseDesc closed = desc("Only", one);
  closed.db = vx::kBrowseSlots - 1;  // a slot, but no open database
  vx::BrowseDesc shortbuf = desc("Only", one);
  shortbuf.recsize = 100;
  p.type("x");
  for (const vx::BrowseDesc& d : {blank, nohandle, farhandle, closed, shortbuf}) {
    EXPECT_TRUE(browse(d));
    EXPECT_EQ(p.pendingkeys(), 1u);
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(Browser, EditResultsAreReportedAndAFailedEditIsReloaded) {
  editresult = 0;
  p.type("\r");
  EXPECT_FALSE(browse(desc("One Two Three", kThree)));
  EXPECT_EQ(trimmed(24), "NOT CHANGED");
  EXPECT_STREQ(vx::curcompany.name, "Alpha");  // reloaded
  EXPECT_EQ(shown.size(), 2u);                 // and drawn again

  editresult = 1;
  p.type("\r\x1b");
  EXPECT_TRUE(browse(desc("One Two Three", kThree)));
  EXPECT_EQ(vx::browsememory[vx::dbhandle].bchanges, 1);
  EXPECT_STREQ(vx::curcompany.name, "scribbled");  // the page keeps what it saved
  EXPECT_EQ(shown.size(), 3u);                     // the page redrew itself
}

TEST_F(Browser, FailedAddGoesBackToTheRecordShown) {
  vx::BrowseDesc d = desc("One Two Three", kThree);
  d.add = addelsewhere;
  p.ext(kDown);
  p.type("a\r");
  EXPECT_FALSE(browse(d));
  EXPECT_EQ(trimmed(24), "NOT ADDED");
  EXPECT_EQ(shown.back(), "0:Bravo");
  EXPECT_TRUE(trimmed(22).starts_with("Key (Add ENTER=change):  "));
}

TEST_F(Browser, DeleteCountsAChangeAndShowsTheNext) {
  vx::BrowseDesc d = desc("One Two Three", kThree);
  d.del = deletecurrent;
  vx::settings.syncfreq = 1;
  p.type("d\r");
  EXPECT_FALSE(browse(d));
  EXPECT_EQ(trimmed(24), "SYNC");
  EXPECT_EQ(shown.back(), "0:Bravo");
  EXPECT_EQ(reopen(), 2);
}

TEST_F(Browser, RemembersPageAndRecordPerHandle) {
  ASSERT_EQ(vx::companycreate("other"), 1);
  const vx::DbHandle other = vx::btOpen("other");
  ASSERT_NE(other, 0);
  vx::CompanyRecord z = company("Zulu", "P", "1");
  ASSERT_EQ(vx::btAdd(other, &z), 1);

  const vx::BrowseDesc first = desc("One Two Three", kThree);
  vx::BrowseDesc second = first;
  second.db = other;
  p.ext(kDown);
  p.ext(kRight);
  p.type("\x1b");
  EXPECT_TRUE(browse(first));
  p.type("\x1b");
  EXPECT_TRUE(browse(second));
  p.type("\x1b");
  EXPECT_TRUE(browse(first));
  EXPECT_EQ(shown, (std::vector<std::string>{"0:Alpha", "0:Bravo", "1:Bravo", "0:Zulu", "1:Bravo"}));
  EXPECT_EQ(vx::browsememory[vx::dbhandle].bpage, 1);
  EXPECT_EQ(vx::browsememory[other].bpage, 0);
  vx::btClose(other);
}

TEST_F(Browser, PageRememberedBeyondTheTableStartsOnTheFirst) {
  vx::browsememory[vx::dbhandle].bpage = 7;
  p.type("\x1b");
  EXPECT_TRUE(browse(desc("One Two Three", kThree)));
  EXPECT_EQ(shown, (std::vector<std::string>{"0:Alpha"}));
}

}  // namespace
}  // namespace vxtest
