// The output engine on its own: lines and pages on paper (the scripted
// printer with LF line ends and no margin, so the expected bytes read
// plainly), pages on the screen with the pause between them, the stop line,
// the printer faults and the settings.
#include <functional>

#include "reports/reportfixture.h"

namespace vxtest {
namespace {

// n empty lines.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), '\n'); }

// A page of paper: the lines given, then empty lines to 66.
std::string sheet(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s + blanks(66 - static_cast<int>(lines.size()));
}

int headings = 0;
void pageheading() {
  ++headings;
  vx::emitprintf("HEAD %d", vx::emitpageno());
  vx::emitline();
}

class EmitTest : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    vx::emitseteol("\n");
    headings = 0;
  }
  // The printer's bytes since mark.
  std::string paper() { return p.printerbytes(0).substr(mark); }
  size_t mark = 0;
};

struct PaperCase {
  const char* name;
  std::function<void()> emit;  // between emitopen and emitend
  vx::EmitHeading heading;
  std::string want;
};

TEST_F(EmitTest, LinesAndPagesOnPaper) {
  std::vector<std::string> three;
  for (int pg = 0; pg < 3; ++pg) {
    std::vector<std::string> lines{"HEAD " + std::to_string(pg + 1)};
    for (int i = 0; i < (pg < 2 ? 59 : 130 - 118); ++i) lines.push_back("L" + std::to_string(pg * 59 + i + 1));
    three.push_back(sheet(lines));
  }
  const PaperCase cases[] = {
      {"A CR LF B LF LF C", [] { vx::emitputs("A\r\nB\n\nC"); }, nullptr,
       sheet({"A", "B", "", "C"})},
      {"CR LF CR LF ends two lines, LF CR one", [] { vx::emitputs("A\r\n\r\nB\n\rC\r\rD"); }, nullptr,
       sheet({"A", "", "B", "C", "", "D"})},
      {"100 characters at width 80", [] { vx::emitputs(std::string(80, 'x').append(20, 'y').c_str()); },
       nullptr, sheet({std::string(80, 'x'), std::string(20, 'y')})},
      {"form feed ends the page", [] { vx::emitputs("A\fB"); }, nullptr, sheet({"A"}) + sheet({"B"})},
      {"empty line at the top of a page is dropped", [] { vx::emitputs("\n\nA\fX\n\fB\n"); }, nullptr,
       sheet({"A"}) + sheet({"X"}) + sheet({"B"})},
      {"130 lines over three pages",
       [] {
         for (int i = 1; i <= 130; ++i) vx::emitprintf("L%d\n", i);
       },
       pageheading, three[0] + three[1] + three[2]},
      {"emitneed(5) with 57 of 60 used starts a page",
       [] {
         for (int i = 1; i <= 57; ++i) vx::emitprintf("L%d\n", i);
         vx::emitneed(5);
         vx::emitputs("N\n");
       },
       nullptr, [] {
         std::vector<std::string> l;
         for (int i = 1; i <= 57; ++i) l.push_back("L" + std::to_string(i));
         return sheet(l) + sheet({"N"});
       }()},
      {"emitneed(3) with 57 of 60 used stays",
       [] {
         for (int i = 1; i <= 57; ++i) vx::emitprintf("L%d\n", i);
         vx::emitneed(3);
         vx::emitputs("N\n");
       },
       nullptr, [] {
         std::vector<std::string> l;
         for (int i = 1; i <= 57; ++i) l.push_back("L" + std::to_string(i));
         l.push_back("N");
         return sheet(l);
       }()},
      {"a % in the text", [] { vx::emitputs("100% %s %d\n"); vx::emitprintf("%s\n", "5% %n"); }, nullptr,
       sheet({"100% %s %d", "5% %n"})},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.name);
    mark = p.printerbytes(0).size();
    ASSERT_EQ(toprinter(), 0);
    vx::emitopen(c.heading, 80, 66, 60);
    c.emit();
    vx::emitend();
    EXPECT_EQ(vx::emitpageno(), 0);
    EXPECT_EQ(paper(), c.want);
    vx::emitclose();
  }
  EXPECT_EQ(headings, 3);
}

TEST_F(EmitTest, MarginAndLineEnd) {
  vx::emitseteol("\r\n");
  vx::emitsetmargin(5);
  ASSERT_EQ(toprinter(), 0);
  vx::emitopen(nullptr, 80, 3, 3);
  vx::emitputs("ABC\n");
  vx::emitend();
  EXPECT_EQ(paper(), "     ABC\r\n     \r\n     \r\n");
}

// The same two pages to a device printer and to a spooler: the device gets
// the described bytes (code page 437, padding, trailing blanks); the
// spooler UTF-8, lines without trailing blanks and a form feed for each
// page's padding.  Every job starts with the setup string.
TEST_F(EmitTest, DevicePrinterAndSpoolerBytes) {
  struct Case {
    bool spools;
    std::string paper;
  } cases[] = {
      {false, "\x1b" "E  Caf\x82   \r\n  \r\n  \r\n  x\r\n  \r\n  \r\n"},
      {true, "\x1b" "E  Caf\xC3\xA9\r\n\f  x\r\n\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spools);
    vx::emitreset();
    p.setprinterspools(0, c.spools);
    vx::emitseteol("\r\n");
    vx::emitsetmargin(2);
    vx::emitsetsetup("\x1b" "E");
    const size_t from = p.printerbytes(0).size();
    ASSERT_EQ(toprinter(), 0);
    vx::emitopen(nullptr, 80, 3, 1);
    vx::emitputs("Caf\x82   \n\nx\n");
    vx::emitjobend();
    EXPECT_EQ(p.printerbytes(0).substr(from), c.paper);
    // The next run of a spooler is a job of its own, setup first again.
    vx::emitopen(nullptr, 80, 3, 1);
    vx::emitputs("y\n");
    vx::emitjobend();
    EXPECT_EQ(p.printerbytes(0).substr(from + c.paper.size()),
              c.spools ? "\x1b" "E  y\r\n\f" : "  y\r\n  \r\n  \r\n");
    vx::emitclose();
  }
  // Two runs, two jobs; the device's job is the menu visit.
  EXPECT_EQ(p.printerjobs(0).size(), 3u);
}

TEST_F(EmitTest, Settings) {
  vx::emitseteol("\r\n");
  vx::emitseteol("0123456789abcdef");  // 16 characters: refused
  EXPECT_STREQ(vx::output.eol, "\r\n");
  vx::emitseteol("0123456789abcde");
  EXPECT_STREQ(vx::output.eol, "0123456789abcde");
  vx::emitsetmargin(40);
  EXPECT_EQ(vx::output.marginlen, 31);
  EXPECT_EQ(std::string(vx::output.margin), std::string(31, ' '));
  vx::emitsetmargin(-3);
  EXPECT_EQ(vx::output.marginlen, 0);
  vx::emitsetsetup("\x1b" "E12345678");
  EXPECT_STREQ(vx::output.setup, "\x1b" "E12345");
  vx::emitsetsetup(nullptr);
  EXPECT_STREQ(vx::output.setup, "");
}

TEST_F(EmitTest, SetupStringGoesFirst) {
  vx::emitsetsetup("\x1b" "E");
  ASSERT_EQ(toprinter(), 0);
  EXPECT_EQ(paper(), "\x1b" "E");
}

// The engine clock for the keyboard polls: moves on by emitstep at every
// reading.
int64_t emitfake = 0;
int64_t emitstep = 0;
int64_t emitfakeclock() { return emitfake += emitstep; }

// An ESC typed during output to paper is seen at the next poll of the
// keyboard: the line it meets is dropped, the page is marked and padded.
// The first line of a report polls; then a poll comes after
// kStopPollChecks lines, or sooner once kStopPollMs have gone by.
TEST_F(EmitTest, EscOnPaperMarksThePageAndPadsIt) {
  struct Case {
    int64_t step;   // engine clock per check
    int stoppedat;  // the line that sees the ESC typed after line 3
  };
  const Case cases[] = {
      {vx::kStopPollMs, 4},             // slow output: every line polls
      {vx::kStopPollMs / 2, 5},         // a poll every other line
      {0, vx::kStopPollChecks + 1},     // fast output: polls counted in lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    mark = p.printerbytes(0).size();
    vx::ttyabort = 0;
    emitfake = 0;
    emitstep = c.step;
    vx::emitclockms = emitfakeclock;
    ASSERT_EQ(toprinter(), 0);
    vx::emitopen(nullptr, 80, 66, 66);
    std::vector<std::string> want;
    int line = 1;
    for (; line <= 65 && vx::ttyabort == 0; ++line) {
      if (line == 4) p.type(kEsc);
      vx::emitprintf("L%d\n", line);
      if (vx::ttyabort == 0) want.push_back("L" + std::to_string(line));
    }
    EXPECT_EQ(line - 1, c.stoppedat);
    EXPECT_EQ(p.pendingkeys(), 0u);
    vx::emitend();
    EXPECT_EQ(vx::ttyabort, 1);
    want.push_back("**** REPORT STOPPED BY OPERATOR ****");
    EXPECT_EQ(paper(), sheet(want));
    vx::emitclose();
  }
}

// A key typed before the report starts is seen at its first line, however
// recently the last report polled.
TEST_F(EmitTest, EscTypedAheadStopsTheFirstLine) {
  emitstep = 0;
  vx::emitclockms = emitfakeclock;
  ASSERT_EQ(toprinter(), 0);
  vx::emitopen(nullptr, 80, 4, 4);
  vx::emitputs("A\nB\n");
  vx::emitend();
  p.type(kEsc);
  vx::emitopen(nullptr, 80, 4, 4);
  vx::emitputs("C\nD\n");
  EXPECT_EQ(vx::ttyabort, 1);
  vx::emitend();
  EXPECT_EQ(paper(), "A\nB\n\n\n");
}

TEST_F(EmitTest, ScreenPagesWithPause) {
  ASSERT_EQ(toscreen(), 0);
  vx::emitopen(pageheading, 120, 66, 60);
  EXPECT_EQ(vx::output.width, 80);
  // The first page shows without a pause; the next one waits on row 23
  // under the finished page.
  then(" ", [] {
    EXPECT_EQ(trimmed(1), "HEAD 1");
    EXPECT_EQ(trimmed(2), "L1");
    EXPECT_EQ(trimmed(20), "L19");
    EXPECT_EQ(trimmed(23), "Press any key for the next page or ESC to stop - .");
  });
  ASSERT_TRUE(run([] {
    for (int i = 1; i <= 25; ++i) vx::emitprintf("L%d\n", i);
    vx::emitputs("\n\n");  // empty lines never reach the screen
  }));
  EXPECT_EQ(trimmed(1), "HEAD 2");
  EXPECT_EQ(trimmed(2), "L20");
  EXPECT_EQ(trimmed(7), "L25");
  EXPECT_EQ(trimmed(8), "");
  EXPECT_EQ(vx::output.linesonpage, 7);
  // emitneed does nothing on the screen.
  vx::emitneed(50);
  EXPECT_EQ(vx::output.linesonpage, 7);
  // ESC at the pause: the next page is not shown and the line is dropped.
  then(kEsc);
  ASSERT_TRUE(run([] {
    for (int i = 26; i <= 45; ++i) vx::emitprintf("L%d\n", i);
  }));
  EXPECT_EQ(vx::ttyabort, 1);
  EXPECT_EQ(trimmed(20), "L38");
  vx::emitend();
  EXPECT_EQ(headings, 2);
}

struct FaultCase {
  uint8_t status;
  const char* word;
};

TEST_F(EmitTest, PrinterFaultRetryOnAKey) {
  const FaultCase cases[] = {
      {vx::kPrinterTimeout, "timeout"},
      {vx::kPrinterOutOfPaper, "out of paper"},
      {vx::kPrinterIoError, "I/O error"},
      {vx::kPrinterIoError | vx::kPrinterOutOfPaper | vx::kPrinterTimeout, "I/O error"},
      {vx::kPrinterOutOfPaper | vx::kPrinterTimeout, "out of paper"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.word);
    mark = p.printerbytes(0).size();
    ASSERT_EQ(toprinter(), 0);
    vx::emitopen(nullptr, 80, 4, 4);
    vx::emitputs("AB\n");
    p.setprinterstatus(0, c.status);
    // The fault shows at the first byte of the next line; a key retries
    // that byte once the printer is ready again.
    std::string row23, row24;
    then(" ", [&] {
      row23 = trimmed(23);
      p.setprinterstatus(0, vx::kPrinterSelected | vx::kPrinterNotBusy);
    });
    ASSERT_TRUE(run([] { vx::emitputs("CD\n"); }));
    EXPECT_EQ(row23, std::string("printer ") + c.word +
                         ". press any key to retry, ESC to stop report  - .");
    EXPECT_EQ(trimmed(23), "");
    vx::emitend();
    EXPECT_EQ(paper(), "AB\nCD\n\n\n");
    EXPECT_EQ(vx::errnum, 0);
    vx::emitclose();
  }
}

TEST_F(EmitTest, PrinterFaultEscClosesTheOutput) {
  ASSERT_EQ(toprinter(), 0);
  vx::emitopen(nullptr, 80, 4, 4);
  vx::emitputs("AB\n");
  p.setprinterstatus(0, vx::kPrinterOutOfPaper);
  then(kEsc, [] {
    EXPECT_EQ(trimmed(23), "printer out of paper. press any key to retry, ESC to stop report  - .");
  });
  ASSERT_TRUE(run([] { vx::emitputs("CD\n"); }));
  EXPECT_EQ(vx::errnum, vx::ERR_IO);
  EXPECT_EQ(vx::output.open, 0);
  EXPECT_EQ(vx::ttyabort, 1);
  p.setprinterstatus(0, vx::kPrinterSelected | vx::kPrinterNotBusy);
  vx::emitputs("EF\n");  // dropped: the output is closed
  vx::emitend();
  EXPECT_EQ(paper(), "AB\n");
  vx::emitdone();
  EXPECT_EQ(trimmed(24), "ESC pressed");
  // The next report tries the printer again.
  vx::ttyabort = 0;
  vx::emitopen(nullptr, 80, 2, 2);
  vx::emitputs("GH\n");
  vx::emitend();
  EXPECT_EQ(paper(), "AB\nGH\n\n");
}

TEST_F(EmitTest, PrinterOffWhenChosen) {
  p.setprinterstatus(0, vx::kPrinterTimeout);
  then("p\n");
  then(" ", [] {
    EXPECT_EQ(trimmed(23), "printer timeout. press any key to retry, ESC to stop report  - .");
  });
  then(kEsc, [] {
    EXPECT_EQ(trimmed(23), "printer timeout. press any key to retry, ESC to stop report  - .");
  });
  then("s\n", [] { EXPECT_EQ(trimmed(3).substr(0, 20), "Output destination ("); });
  int r = -2;
  ASSERT_TRUE(run([&] { r = vx::emitwhere(vx::colour(vx::COL_CYAN), "VELDRIX REPORTS"); }));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(vx::output.destination, vx::DEST_SCREEN);
  EXPECT_EQ(stepsleft(), 0u);
}

TEST_F(EmitTest, DestinationDialog) {
  // Right twice, then Enter takes the highlighted word: the capture file.
  p.ext(kRight);
  p.ext(kRight);
  p.type("\n");
  p.type("\n");  // empty name: back to the question
  p.ext(kLeft);
  p.type("\n");  // Left from Capturefile: Printer
  int r = -2;
  ASSERT_TRUE(run([&] { r = vx::emitwhere(vx::colour(vx::COL_CYAN), "VELDRIX REPORTS"); }));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(vx::output.destination, vx::DEST_PRINTER);
  EXPECT_EQ(trimmed(24), "");
  EXPECT_EQ(where(kEsc), -1);
}

}  // namespace
}  // namespace vxtest
