// The six built-in reports, byte for byte, over the fixed database of the
// fixture on Monday 5 January 1987: to a new capture file (default settings:
// CR LF line ends, no margin) and to the printer with a margin of 5 and CR LF.
// The golden files were checked by hand against the report layouts: page
// headers with the page number, 60 counted lines padded to 66, a company's
// lines kept on one page, the trailer "COMPANIES PRINTED:  n", and memos
// holding "%" printed as they are.
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

struct GoldenCase {
  const char* name;
  void (*run)();
  bool dated;  // runs without the selection page
};

const GoldenCase kReports[] = {
    {"todays", vx::runtodays, true},         {"weeks", vx::runweeks, true},
    {"companylist", vx::runcompanylist, false}, {"phonelist", vx::runphonelist, false},
    {"phonelog", vx::runphonelog, false},    {"letterlog", vx::runletterlog, false},
};

class GoldenTest : public ReportFixture, public ::testing::WithParamInterface<GoldenCase> {
 protected:
  // Runs the report once: the selection page (if any) left with ESC and
  // "print report now?" answered yes, the end-of-report pause answered,
  // and the page left again without printing.
  void runonce(const GoldenCase& c) {
    if (!c.dated) then(std::string(kEsc) + "y\n");
    then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
    if (!c.dated) then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run(c.run));
    EXPECT_EQ(stepsleft(), 0u);
  }
};

TEST_P(GoldenTest, ToCaptureFile) {
  const GoldenCase& c = GetParam();
  addgoldencompanies();
  ASSERT_EQ(tocapture("report.txt"), 0);
  runonce(c);
  vx::emitclose();
  golden(std::string(c.name) + ".cap", readfile("report.txt"));
}

TEST_P(GoldenTest, ToPrinterWithMargin) {
  const GoldenCase& c = GetParam();
  addgoldencompanies();
  vx::emitsetmargin(5);
  vx::emitseteol("\r\n");
  ASSERT_EQ(toprinter(), 0);
  runonce(c);
  vx::emitclose();
  EXPECT_EQ(p.printercloses_[0], 1);
  golden(std::string(c.name) + ".prn", p.printerbytes(0));
}

INSTANTIATE_TEST_SUITE_P(Reports, GoldenTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

// What the golden files hold, checked on its own so a wrong golden file
// cannot pass unnoticed: every printed page is 66 lines, headers carry the
// page numbers in turn, and the trailer counts the companies printed.
TEST_F(ReportFixture, CompanyListPagesAreWholeSheets) {
  addgoldencompanies();
  ASSERT_EQ(tocapture("list.txt"), 0);
  then(std::string(kEsc) + "y\n");
  then(" ");
  then(std::string(kEsc) + kEsc);
  ASSERT_TRUE(run(vx::runcompanylist));
  vx::emitclose();
  const std::string text = readfile("list.txt");
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t e = text.find("\r\n", at);
    ASSERT_NE(e, std::string::npos) << "a line without CR LF at byte " << at;
    lines.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  ASSERT_EQ(lines.size() % 66, 0u) << lines.size();
  const size_t pages = lines.size() / 66;
  ASSERT_GE(pages, 2u);
  for (size_t pg = 0; pg < pages; ++pg) {
    EXPECT_EQ(lines[pg * 66].substr(0, 24), "COMPANY LIST            ");
    char want[16];
    std::snprintf(want, sizeof want, "PAGE%3zu", pg + 1);
    EXPECT_EQ(lines[pg * 66 + 1], std::string(73, ' ') + want);
    for (size_t i = 60; i < 66; ++i) EXPECT_EQ(lines[pg * 66 + i], "") << pg << " " << i;
  }
  // Each company starts with its name line: the line after it on the same
  // page, so no company is cut in two.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Plain Company", 0) == 0) {
      EXPECT_LT(i % 66 + 3, 60u) << "company split at line " << i;
    }
  }
  bool trailer = false;
  for (const auto& l : lines) trailer = trailer || l == "COMPANIES PRINTED:  23";
  EXPECT_TRUE(trailer);
  const bool memo = text.find("Up 15% on last year, 100%s") != std::string::npos;
  EXPECT_TRUE(memo);
}

}  // namespace
}  // namespace vxtest
