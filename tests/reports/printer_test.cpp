// The reports on real printer ports: a device path (a regular file stands
// in for the device, which is appended to) and a spooler command (a small
// script of the test that stores each job it is given).
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/scopedenv.h"
#include "reports/reportfixture.h"

namespace vxtest {
namespace {

class PrinterPortTest : public ReportFixture {
 protected:
  vx::PrinterPorts ports{2000, 20000};
  void SetUp() override {
    ReportFixture::SetUp();
    p.ports = &ports;
  }
  void TearDown() override {
    ports.closeall();
    p.ports = nullptr;
    unsetenv("VELDRIX_LPT1");
    ReportFixture::TearDown();
  }
  static std::string here(const char* name) { return (std::filesystem::current_path() / name).string(); }
};

struct DeviceCase {
  const char* name;
  void (*run)();
  bool dated;
};

TEST_F(PrinterPortTest, SixReportsToADeviceFile) {
  const DeviceCase cases[] = {
      {"todays", vx::runtodays, true},          {"weeks", vx::runweeks, true},
      {"companylist", vx::runcompanylist, false}, {"phonelist", vx::runphonelist, false},
      {"phonelog", vx::runphonelog, false},     {"letterlog", vx::runletterlog, false},
  };
  addgoldencompanies();
  vx::emitsetmargin(5);
  vx::emitseteol("\r\n");
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dev = here((std::string("lpt-") + c.name).c_str());
    writefile(dev, "");
    setenv("VELDRIX_LPT1", dev.c_str(), 1);
    ports.init(0);  // the port reads its variable again
    ASSERT_EQ(toprinter(), 0);
    if (!c.dated) then(std::string(kEsc) + "y\n");
    then(" ", [] { EXPECT_EQ(trimmed(24), "DONE"); });
    if (!c.dated) then(std::string(kEsc) + kEsc);
    ASSERT_TRUE(run(c.run));
    vx::emitclose();
    golden(std::string(c.name) + ".prn", readfile(dev));
  }
}

// What a spooler gets for printed pages of the device form: each line cut
// of its trailing blanks (a line of blanks is empty, without its margin),
// each page's padding left out and a form feed in its place.
std::string asspooled(const std::string& paper, int formlen) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < paper.size();) {
    const size_t end = paper.find("\r\n", at);
    lines.push_back(paper.substr(at, end - at));
    at = end + 2;
  }
  std::string out;
  for (size_t page = 0; page < lines.size(); page += static_cast<size_t>(formlen)) {
    std::vector<std::string> body(lines.begin() + static_cast<long>(page),
                                  lines.begin() + static_cast<long>(std::min(lines.size(), page + formlen)));
    for (std::string& l : body) l.erase(l.find_last_not_of(' ') + 1);
    while (!body.empty() && body.back().empty()) body.pop_back();
    for (const std::string& l : body) out += l + "\r\n";
    out += "\f";
  }
  return out;
}

TEST_F(PrinterPortTest, EachRunIsOneJobHandedOverBeforeDone) {
  addgoldencompanies();
  writefile("spool.sh", "n=$(ls jobs | wc -l)\ncat > jobs/job$n\n");
  std::filesystem::create_directory("jobs");
  setenv("VELDRIX_LPT1", ("|sh " + here("spool.sh") + "").c_str(), 1);
  vx::emitsetmargin(5);
  vx::emitseteol("\r\n");
  ASSERT_EQ(toprinter(), 0);
  const std::string one = readfile(std::string(VX_SOURCE_DIR) + "/tests/reports/golden/phonelist.prn");
  ASSERT_FALSE(one.empty());
  const std::string want = asspooled(one, 66);
  for (const char* job : {"jobs/job0", "jobs/job1"}) {
    SCOPED_TRACE(job);
    then(std::string(kEsc) + "y\n");
    then(" ", [&] {
      // The job is with the spooler when DONE is said.
      EXPECT_EQ(trimmed(24), "DONE");
      EXPECT_EQ(readfile(job), want);
    });
    then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run(vx::runphonelist));
    EXPECT_EQ(stepsleft(), 0u);
  }
  vx::emitclose();
  EXPECT_EQ(trimmed(24), "");
  EXPECT_FALSE(std::filesystem::exists("jobs/job2"));
  // Every line fits the sheet with its margin.
  for (size_t at = 0, end; (end = want.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at - (want[at] == '\f' ? 1 : 0), 85u);
}

TEST_F(PrinterPortTest, SpoolerThatFailsIsSaidAtTheEndOfTheRun) {
  addgoldencompanies();
  setenv("VELDRIX_LPT1", "|cat > /dev/null; echo 'lp: Error - no default destination available' >&2; exit 1", 1);
  ASSERT_EQ(toprinter(), 0);
  then(std::string(kEsc) + "y\n");
  then(" ", [] {
    EXPECT_EQ(trimmed(24), "printer error - lp: Error - no default destination available");
    EXPECT_EQ(vx::errnum, vx::ERR_IO);
  });
  then(std::string(kEsc) + kEsc);
  EXPECT_TRUE(run(vx::runphonelist));
  EXPECT_EQ(stepsleft(), 0u);
  // Said once: the menu's end has nothing more to say, and the next run
  // is a new job.
  vx::emitclose();
  EXPECT_EQ(trimmed(24), "");
}

// No printer, and a spooler that is not installed: said when Printer is
// chosen, before any output, with the reason on row 24.
TEST_F(PrinterPortTest, NoPrinterIsAnIoErrorWhenChosen) {
  struct Case {
    const char* value;  // VELDRIX_LPT1, nullptr unset
    const char* reason;
  } cases[] = {
      {"", "printer I/O error - no printer is set for LPT1"},
      {nullptr, "printer I/O error - lp: not found: install a print spooler or set VELDRIX_LPT1"},
  };
  ScopedEnv path{"PATH", here("nobin").c_str()};  // no lp there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    if (c.value != nullptr)
      setenv("VELDRIX_LPT1", c.value, 1);
    else
      unsetenv("VELDRIX_LPT1");
    ports.init(0);
    then(kEsc, [&] {
      EXPECT_EQ(trimmed(23), "printer I/O error. press any key to retry, ESC to stop report  - .");
      EXPECT_EQ(trimmed(24), c.reason);
    });
    then(kEsc);
    int r = -2;
    p.type("p\n");
    ASSERT_TRUE(run([&] { r = vx::emitwhere(vx::colour(vx::COL_CYAN), "VELDRIX REPORTS"); }));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(stepsleft(), 0u);
  }
  EXPECT_TRUE(p.printerjobs(0).empty());
}

}  // namespace
}  // namespace vxtest
