// The report selection: the selection page driven by keys, then the test of
// every company of a fixed set, as a table of cases; the summary lines; the
// page's answers to "print report now?  ".
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

class SelectionTest : public ReportFixture {
 protected:
  // The fixed set: name, zip, codes (bit 0 = A), contact days from day0.
  struct Fixed {
    const char* name;
    const char* zip;
    uint16_t codes;
    std::vector<int> contacts;
  };
  std::vector<vx::CompanyRecord> set;

  void SetUp() override {
    ReportFixture::SetUp();
    const Fixed fixed[] = {
        {"Baker", "87001", 0x6, {-2, 0}},  // B and C
        {"Echo", "8710", 0x2, {}},         // B only
        {"Delta Corp", "88001", 0x0, {1}},  // none
        {"Mason", "8", 0x1, {}},           // A
        {"mills", "87", 0x800, {3}},       // L
        {"Zulu", "", 0x4, {}},             // C
        {"Full", "90210", 0x1, {}},        // A, 15 contacts, the last one in range
    };
    for (const Fixed& f : fixed) {
      vx::CompanyRecord r = company(f.name);
      VX_SET(r, zip, f.zip);
      r.codes = f.codes;
      int i = 0;
      for (int d : f.contacts) r.contacts[i++].date = static_cast<uint16_t>(day0() + d);
      if (std::string(f.name) == "Full")
        for (int k = 0; k < vx::kContactCount; ++k) r.contacts[k].date = static_cast<uint16_t>(day0() - 40 + 2 * k);
      set.push_back(r);
    }
  }

  // The names in the set that pass the selection now.
  std::string passing() {
    std::string s;
    for (const vx::CompanyRecord& r : set) {
      vx::curcompany = r;
      if (vx::selected()) s += std::string(s.empty() ? "" : " ") + r.name;
    }
    return s;
  }

  // The page run once with keys, left with ESC and "n" at "print report
  // now?  ".  Returns selectionmenu's result.
  int page(const std::string& keys) {
    p.type(keys + kEsc + "n\n");
    int r = -1;
    EXPECT_TRUE(run([&] { r = vx::selectionmenu(0); }));
    EXPECT_EQ(p.pendingkeys(), 0u);
    return r;
  }
};

struct SelCase {
  const char* name;
  const char* keys;  // typed at the page from field 1
  const char* pass;  // companies that pass, in the order of the set
};

TEST_F(SelectionTest, CasesOverAFixedSet) {
  const SelCase cases[] = {
      {"initial selection", "", "Baker Echo Delta Corp Mason mills Zulu Full"},
      {"codes ac", "\nac\n", "Baker Mason Zulu Full"},
      {"codes . gives all again", "\n.\n", "Baker Echo Delta Corp Mason mills Zulu Full"},
      {"zip 87 to 87", "\n\nz\n87\n87\n", "Baker Echo mills"},
      {"nOne after a range", "\n\no\n", "Baker Echo Delta Corp Mason mills Zulu Full"},
      {"name from M, end left empty", "\n\nn\nM\n\n", "Mason mills Zulu"},
      {"name B to D", "\n\nn\nB\nD\n", "Baker Delta Corp"},
      {"nOne clears both bounds", "\n\no\n", "Baker Echo Delta Corp Mason mills Zulu Full"},
      {"contact dates 0 to 0", "\n\n\nc\n\n\n", ""},
      {"contact date today", "\n\n\nc\n.\n.\n", "Baker"},
      {"contact dates today to +3", "\n\n\nc\n.\n+3\n", "Baker Delta Corp mills"},
      {"15 contacts, the last in range", "\n\n\nc\n-12\n-12\n", "Full"},
      {"contact None", "\n\n\nn\n", "Baker Echo Delta Corp Mason mills Zulu Full"},
  };
  for (const SelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(page(c.keys), 0);
    EXPECT_EQ(passing(), c.pass);
  }
  EXPECT_STREQ(vx::selection.start, "");
  EXPECT_STREQ(vx::selection.end, "");
  EXPECT_EQ(vx::selection.fromdate, 0);
}

TEST_F(SelectionTest, PageShowsTheValues) {
  vx::reporttitle = "COMPANY LIST";
  page("p\nac\nz\n87\n9\n");
  EXPECT_EQ(trimmed(1).substr(0, 14), "SELECTION MENU");
  EXPECT_EQ(trimmed(2), "COMPANY LIST");
  EXPECT_EQ(text(4, 1, 24), "Sort by:        Product ");
  EXPECT_EQ(text(6, 1, 20), "Codes:          AC  ");
  EXPECT_EQ(text(8, 1, 25), "Name selected:  Zip code ");
  EXPECT_EQ(text(10, 1, 19), "From:           87 ");
  EXPECT_EQ(text(10, 41, 9), "Thru:  9 ");
  EXPECT_EQ(text(12, 1, 29), "Date selected:  not selected ");
  EXPECT_EQ(trimmed(16), "");  // no pause question outside a form run to the printer
  // The legend: the two named codes, A and C selected.
  EXPECT_EQ(text(18, 3, 10), "*A - Buyer");
  EXPECT_EQ(text(18, 22, 11), "*C - Dealer");
  EXPECT_EQ(vx::selection.sort, 1);
  EXPECT_STREQ(vx::selection.letters, "AC");
}

TEST_F(SelectionTest, PrintReportNow) {
  // Yes prints; Enter on the empty answer goes back to the fields; ESC
  // leaves without printing.
  p.type(std::string(kEsc) + "y\n");
  int r = -1;
  ASSERT_TRUE(run([&] { r = vx::selectionmenu(0); }));
  EXPECT_EQ(r, 1);
  p.type(std::string(kEsc) + "\n" + "p\n" + kEsc + kEsc);
  ASSERT_TRUE(run([&] { r = vx::selectionmenu(0); }));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(vx::selection.sort, 1);
  EXPECT_EQ(p.pendingkeys(), 0u);
}

TEST_F(SelectionTest, PauseQuestionOnlyInAFormRunToThePrinter) {
  ASSERT_EQ(toprinter(), 0);
  // Up from field 1 wraps to field 9.
  p.ext(kUp);
  p.type("y\n");
  p.type(std::string(kEsc) + "n\n");
  ASSERT_TRUE(run([] { vx::selectionmenu(1); }));
  EXPECT_EQ(vx::selection.pause, 1);
  EXPECT_EQ(text(16, 1, 20), "Pause in forms? yes ");
  p.ext(kUp);
  p.type("n\n");
  p.type(std::string(kEsc) + "n\n");
  ASSERT_TRUE(run([] { vx::selectionmenu(1); }));
  EXPECT_EQ(vx::selection.pause, -1);
  EXPECT_EQ(text(16, 1, 19), "Pause in forms? no ");
}

TEST_F(SelectionTest, Summary) {
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* want;
  };
  const Case cases[] = {
      {"initial", [] {}, "\nAll companies selected\nSorted by company name\n"},
      {"codes and range",
       [] {
         vx::selection.allcodes = 0;
         vx::selection.codeset = 0x7;  // A, B (no name), C
         vx::selection.sort = 2;
         vx::selection.selectby = vx::SEL_ZIP;
         std::strcpy(vx::selection.start, "87");
         std::strcpy(vx::selection.end, "88");
       },
       "\nSorted by SIC code\nBuyers selected\nDealers selected\nFor zip codes from 87 thru 88\n"},
      {"contact date",
       [] {
         vx::selection.contactdate = 1;
         vx::selection.fromdate = day0();
         vx::selection.todate = day0();
       },
       "\nContact date for 05 Jan 87\nAll companies selected\nSorted by company name\n"},
      {"contact dates 0",
       [] { vx::selection.contactdate = 1; },
       "\nContact date for **/***/**\nAll companies selected\nSorted by company name\n"},
      {"week",
       [] {
         vx::selection.weekflag = 1;
         vx::selection.fromdate = day0();
         vx::selection.todate = static_cast<vx::DayNumber>(day0() + 7);
       },
       "\nThis week's contacts selected from 05 Jan 87 thru 12 Jan 87\n"},
  };
  vx::emitseteol("\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vx::selectionreset();
    c.set();
    const size_t mark = p.printerbytes(0).size();
    ASSERT_EQ(toprinter(), 0);
    vx::emitopen(nullptr, 80, 8, 8);
    vx::emitputs("top\n");  // the summary's empty line is not the page's first
    vx::selectionsummary();
    vx::emitclose();
    const std::string got = p.printerbytes(0).substr(mark);
    const std::string want = std::string("top\n") + c.want;
    EXPECT_EQ(got.substr(0, want.size()), want);
  }
}

}  // namespace
}  // namespace vxtest
