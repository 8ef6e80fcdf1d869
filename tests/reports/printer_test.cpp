// The reports on real printer ports: a device path (a regular file stands
// in for the device, which is appended to) and a spooler command (a small
// script of the test that stores each job it is given).
#include <stdlib.h>

#include <filesystem>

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
  // One run of the phone list through the selection page.
  void phonelist() {
    then(std::string(kEsc) + "y\n");
    then(" ");
    then(std::string(kEsc) + kEsc);
    EXPECT_TRUE(run(vx::runphonelist));
    EXPECT_EQ(stepsleft(), 0u);
  }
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

TEST_F(PrinterPortTest, SpoolerGetsTheWholeJobOnceAtTheClose) {
  addgoldencompanies();
  writefile("spool.sh", "n=$(ls jobs | wc -l)\ncat > jobs/job$n\n");
  std::filesystem::create_directory("jobs");
  setenv("VELDRIX_LPT1", ("|sh " + here("spool.sh") + "").c_str(), 1);
  vx::emitsetmargin(5);
  vx::emitseteol("\r\n");
  ASSERT_EQ(toprinter(), 0);
  phonelist();
  phonelist();
  // Both runs belong to one job, handed over when the output closes.
  EXPECT_TRUE(std::filesystem::is_empty("jobs"));
  vx::emitclose();
  EXPECT_EQ(trimmed(24), "");
  ASSERT_TRUE(std::filesystem::exists("jobs/job0"));
  EXPECT_FALSE(std::filesystem::exists("jobs/job1"));
  const std::string one = readfile(std::string(VX_SOURCE_DIR) + "/tests/reports/golden/phonelist.prn");
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(readfile("jobs/job0"), one + one);
}

TEST_F(PrinterPortTest, SpoolerThatFailsIsAnIoError) {
  addgoldencompanies();
  setenv("VELDRIX_LPT1", "|cat > /dev/null; exit 3", 1);
  ASSERT_EQ(toprinter(), 0);
  phonelist();
  vx::emitclose();
  EXPECT_EQ(trimmed(24), "printer error - the spooler ended with status 3");
  EXPECT_EQ(vx::errnum, vx::ERR_IO);
}

TEST_F(PrinterPortTest, NoPrinterIsAnIoErrorWhenChosen) {
  setenv("VELDRIX_LPT1", "", 1);
  then(kEsc, [] {
    EXPECT_EQ(trimmed(23), "printer I/O error. press any key to retry, ESC to stop report  - .");
  });
  then(kEsc);
  int r = -2;
  p.type("p\n");
  ASSERT_TRUE(run([&] { r = vx::emitwhere(vx::colour(vx::COL_CYAN), "VELDRIX REPORTS"); }));
  EXPECT_EQ(r, -1);
}

}  // namespace
}  // namespace vxtest
