// The report loop's two notes while it prints: row 24 names the company
// printed and row 23 counts the companies printed so far.  On a slow
// printer every display update shows them in step: the count is the
// number of the company named.
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

constexpr int kCompanies = 12;

int64_t clockms = 0;
int64_t testclock() { return clockms; }

// The line operation of a slow printer: each company takes 300 ms.
void slowline() {
  vx::emitputs(vx::curcompany.name);
  vx::emitline();
  clockms += 300;
}

class ReportProgressTest : public ReportFixture {
 protected:
  struct Seen {
    std::string row23, row24;
  };
  std::vector<Seen> seen;
  void SetUp() override {
    ReportFixture::SetUp();
    for (int i = 0; i < kCompanies; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Co %02d", i + 1);
      add(company(name));
    }
    clockms = 0;
    vx::emitclockms = testclock;
    vx::reportclockms = testclock;
    // What the display shows at each update (not the image, which runs
    // ahead of it).
    p.onpresent = [this] { seen.push_back({trimright(p.rowtext(22)), trimright(p.rowtext(23))}); };
  }
  void TearDown() override {
    p.onpresent = nullptr;
    vx::emitclockms = nullptr;
    ReportFixture::TearDown();
  }
};

TEST_F(ReportProgressTest, CountAndNameStayInStepOnASlowPrinter) {
  vx::reporttitle = "SLOW";
  vx::report = vx::ReportOps{};
  vx::report.line = slowline;
  vx::report.formlines = 66;
  ASSERT_EQ(toprinter(), 0);
  seen.clear();
  then(" ");
  EXPECT_TRUE(run(vx::reportdriver));
  int counted = 0;
  for (const Seen& s : seen) {
    const std::string prefix = "companies printed so far:  ";
    if (s.row23.rfind(prefix, 0) != 0) continue;
    const int n = std::stoi(s.row23.substr(prefix.size()));
    char name[16];
    std::snprintf(name, sizeof name, "Co %02d", n);
    EXPECT_EQ(s.row24, name) << s.row23;
    ++counted;
  }
  // A company a refresh at 300 ms each: every one was shown.
  EXPECT_GE(counted, kCompanies - 1);
}

}  // namespace
}  // namespace vxtest
