// The report loop's keyboard polls, display updates and count: a report of
// many companies asks the keyboard only now and then and refreshes the
// display at most four times a second, yet ESC and Space typed while it
// runs still stop or pause it within a few companies; its count does not
// wrap.  A report of one line per
// company to a capture file, both clocks (the engine's poll spacing and the
// driver's progress note) held still unless a case moves them.
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

constexpr int kCompanies = 300;

int64_t clockms = 0;
int64_t clockstep = 0;
int64_t testclock() { return clockms += clockstep; }

int linesdone = 0;        // line operations run in this report
int keyat = 0;            // the line operation that types `key`, 0 none
const char* key = "";
int pollsatend = 0;       // the keyboard polls when the last company printed
int presentsatend = 0;    // and the display updates

class ReportStopTest : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    for (int i = 0; i < kCompanies; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Co %04d", i + 1);
      add(company(name));
    }
    clockms = 0;
    clockstep = 0;
    linesdone = 0;
    keyat = 0;
  }
  // Starts a report of one line per company; the engine and the driver
  // both read the test clock.
  void begin() {
    vx::emitclockms = testclock;
    vx::reportclockms = testclock;
    vx::reporttitle = "STOP";
    vx::report = vx::ReportOps{};
    vx::report.line = typingline;
    vx::report.formlines = kCompanies + 10;  // one page
  }
  // The companies in the capture file so far.
  static int companiesin(const std::string& file) {
    const std::string text = readfile(file);
    int n = 0;
    for (size_t at = text.find("Co "); at != std::string::npos; at = text.find("Co ", at + 1)) ++n;
    return n;
  }
  static inline ReportStopTest* self = nullptr;
  // The line operation: one line, then the key of the case is typed after
  // company keyat (as if the operator pressed it while that one printed).
  static void typingline() {
    ++linesdone;
    vx::emitputs(vx::curcompany.name);
    vx::emitline();
    if (linesdone == keyat) self->p.type(key);
    if (linesdone == kCompanies) {
      pollsatend = self->p.polls;
      presentsatend = self->p.presents();
    }
  }
};

// The keyboard is asked at the first check and then once per
// kStopPollChecks checks (two per company here: the driver's and the
// line's) while the clocks stand still; at every check once they move by
// the poll spacing.  The display is refreshed once, after the first
// company, while the progress clock stands still, and after every company
// once it moves by the note's quarter second.
TEST_F(ReportStopTest, PollsAndRefreshesAreSpacedOut) {
  struct Case {
    int64_t step;
    int polls, presents;  // by the time the last company printed
  };
  const int checks = 2 * kCompanies;
  const Case cases[] = {
      {0, 1 + (checks - 1) / vx::kStopPollChecks, 1},
      {250, checks, kCompanies - 1},
  };
  self = this;
  ASSERT_EQ(tocapture("spaced.txt"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    begin();
    clockstep = c.step;
    linesdone = 0;
    then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
    const int polls0 = p.polls, presents0 = p.presents();
    ASSERT_TRUE(run(vx::reportdriver));
    EXPECT_EQ(linesdone, kCompanies);
    EXPECT_EQ(pollsatend - polls0, c.polls);
    EXPECT_EQ(presentsatend - presents0, c.presents);
  }
  vx::emitclose();
  EXPECT_EQ(companiesin("spaced.txt"), 2 * kCompanies);
}

// ESC typed while company 100 prints: the report stops at the next poll,
// within kStopPollChecks checks (half as many companies) of fast output or
// at once when output is slow; the stop is said and marked on the page.
TEST_F(ReportStopTest, EscStopsWithinAFewCompanies) {
  struct Case {
    int64_t step;
    int first, last;  // the companies that may be the last one printed
  };
  const Case cases[] = {
      {0, 100, 100 + vx::kStopPollChecks / 2},
      {vx::kStopPollMs, 100, 100},
  };
  self = this;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const std::string file = "esc" + std::to_string(c.step) + ".txt";
    ASSERT_EQ(tocapture(file), 0);
    begin();
    clockstep = c.step;
    linesdone = 0;
    keyat = 100;
    key = kEsc;
    then(" ", [] { EXPECT_EQ(trimmed(24), "ESC pressed"); });
    ASSERT_TRUE(run(vx::reportdriver));
    EXPECT_EQ(stepsleft(), 0u);
    EXPECT_GE(linesdone, c.first);
    EXPECT_LE(linesdone, c.last);
    vx::emitclose();
    const std::string text = readfile(file);
    EXPECT_EQ(companiesin(file), linesdone);
    EXPECT_NE(text.find("**** REPORT STOPPED BY OPERATOR ****"), std::string::npos);
    vx::ttyabort = 0;
  }
}

// Space typed while company 100 prints pauses the report within a few
// companies, with what was printed already in the file; a key goes on and
// every company is printed; ESC at the pause stops it there.
TEST_F(ReportStopTest, SpacePausesWithinAFewCompanies) {
  struct Case {
    const char* resume;  // typed at the pause
    bool whole;          // the report then runs to the end
  };
  const Case cases[] = {{"x", true}, {kEsc, false}};
  self = this;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whole);
    const std::string file = std::string("space") + (c.whole ? "1" : "2") + ".txt";
    ASSERT_EQ(tocapture(file), 0);
    begin();
    linesdone = 0;
    keyat = 100;
    key = " ";
    int atpause = -1, filed = -1;
    then(c.resume, [&] {
      EXPECT_EQ(trimmed(24), "PAUSED!  Press any key to continue, ESC to stop - .");
      atpause = linesdone;
      filed = companiesin(file);
    });
    then(" ", [&] { EXPECT_EQ(trimmed(24), c.whole ? "DONE" : "ESC pressed"); });
    ASSERT_TRUE(run(vx::reportdriver));
    EXPECT_EQ(stepsleft(), 0u);
    EXPECT_GE(atpause, 100);
    EXPECT_LE(atpause, 100 + vx::kStopPollChecks / 2);
    EXPECT_EQ(filed, atpause);
    EXPECT_EQ(linesdone, c.whole ? kCompanies : atpause);
    vx::emitclose();
    EXPECT_EQ(companiesin(file), linesdone);
    vx::ttyabort = 0;
  }
}

// The count in the trailer and on row 23 does not wrap at 16 bits: two
// companies whose line operation counts 40,000 more each.
std::string row23seen;  // row 23 as the last company's line saw it
void bigcount() {
  vx::printedcount += 39999;
  if (++linesdone == kCompanies) row23seen = ImageReaders::trimmed(23);
}
void bigtrailer() {
  vx::emittrailer("COMPANIES", vx::printedcount);
  vx::emitline();
}

TEST_F(ReportStopTest, CountPastSixteenBits) {
  ASSERT_EQ(tocapture("big.txt"), 0);
  begin();
  clockstep = 250;
  vx::report.line = bigcount;
  vx::report.trailer = bigtrailer;
  then(" ");
  ASSERT_TRUE(run(vx::reportdriver));
  EXPECT_EQ(linesdone, kCompanies);
  vx::emitclose();
  const int total = 40000 * kCompanies;
  EXPECT_NE(readfile("big.txt").find("COMPANIES PRINTED:  " + std::to_string(total) + "\r\n"),
            std::string::npos);
  EXPECT_EQ(vx::printedcount, total);
  EXPECT_EQ(row23seen, "companies printed so far:  " + std::to_string(total - 40000));
}

}  // namespace
}  // namespace vxtest
