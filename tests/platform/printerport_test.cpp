// Printers on the real machine: a regular file and a FIFO standing in for
// devices, and small shell scripts standing in for the spooler (they store
// their standard input and note each run).  Every test works in a fresh
// temporary directory and sets the VELDRIX_LPT variables it needs.
#include "platform/printerport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/scopedenv.h"
#include "common/tempdir.h"

namespace {

using vxtest::ScopedEnv;

// A missing file reads as an empty string, so tests that care about the difference ask the file
// system.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the old contents; the stream closes on return, so a script written here is complete
// before it is run.
void spit(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Stops at the first byte that is not accepted and returns its status. An empty text returns ready
// without touching the port.
uint8_t sendall(vx::PrinterPorts& lpt, int port, const std::string& text) {
  uint8_t st = vx::kPrinterReady;
  for (char c : text) {
    st = lpt.send(port, static_cast<uint8_t>(c));
    if (st != vx::kPrinterReady) break;
  }
  return st;
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(tmp.enter("vxprinter")); }
  void TearDown() override { tmp.leave(); }

  std::string at(const char* name) const { return (tmp.path() / name).string(); }

  // A stand-in spooler: appends its standard input to job, a line to runs
  // for every run, chatters on standard output and error, and exits with
  // status.
  std::string spooler(int status) {
    const std::string script = at("spool.sh");
    // Both files are appended to, so a second run would show as repeated text in job and as a
    // second line in runs.
    spit(script, "#!/bin/sh\ncat >> '" + at("job") + "'\necho run >> '" + at("runs") +
                     "'\necho printed\necho warning >&2\nexit " + std::to_string(status) + "\n");
    chmod(script.c_str(), 0755);
    // The leading bar marks the value as a command to run; without it the path would be taken for
    // a device.
    return "|" + script;
  }

  vxtest::TempWorkDir tmp;
  // The variables start out unset, so printers named in the environment of whoever runs the tests
  // play no part.
  ScopedEnv lpt1{"VELDRIX_LPT1", nullptr};
  ScopedEnv lpt2{"VELDRIX_LPT2", nullptr};
  ScopedEnv lpt3{"VELDRIX_LPT3", nullptr};
};

TEST(PrinterTarget, NamesAsDevicesOrSpoolers) {
  using K = vx::PrinterTarget::Kind;
  // Ports count from 0, so 0 is LPT1. Unset and empty differ there: unset means the default queue,
  // empty means no printer. Blanks after the bar are dropped, and a bar with nothing else names no
  // printer. Ports outside 0 to 2 have none, whatever the value.
  struct Case {
    int port;
    const char* value;
    K kind;
    const char* text;
  } cases[] = {
      {0, nullptr, K::spooler, "lp"},  // the default print queue
      {1, nullptr, K::none, ""},
      {2, nullptr, K::none, ""},
      {0, "|lp -d office", K::spooler, "lp -d office"},
      {1, "|  lpr -P back", K::spooler, "lpr -P back"},
      {2, "/dev/usb/lp0", K::device, "/dev/usb/lp0"},
      {0, "printer.out", K::device, "printer.out"},
      {0, "", K::none, ""},
      {0, "|", K::none, ""},
      {1, "| \t ", K::none, ""},
      {3, "/dev/lp0", K::none, ""},
      {-1, "|lp", K::none, ""},
  };
  for (const Case& c : cases) {
    const vx::PrinterTarget t = vx::printertarget(c.port, c.value);
    // Adding a null pointer to a std::string is undefined, so the unset case gets a label of its
    // own.
    const std::string label = std::to_string(c.port) + " " + (c.value ? c.value : "(unset)");
    EXPECT_EQ(t.kind, c.kind) << label;
    EXPECT_EQ(t.text, c.text) << label;
  }
}

TEST(PrinterPcStatus, ParallelPortLinesAsPcBits) {
  // In these cases the bits keep their places, but the error line comes out inverted, since
  // LP_PERRORP is set when there is no error. Ready is 0x80 + 0x10 + 0x08 = 0x98 on the port and
  // 0x90 in the result; with no line set the result is 0x08.
  struct Case {
    int lp;
    uint8_t pc;
  } cases[] = {
      {LP_PBUSY | LP_PSELECD | LP_PERRORP, 0x90},                // ready
      {LP_PSELECD | LP_PERRORP, 0x10},                           // busy
      {LP_POUTPA | LP_PSELECD, 0x38},                            // out of paper
      {LP_PBUSY | LP_PERRORP, 0x80},                             // off line
      {0, 0x08},                                                 // switched off
      {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, 0xD0},      // acknowledging
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx::printerpcstatus(c.lp), c.pc) << std::hex << c.lp;
}

TEST_F(Printer, ARegularFileReceivesTheBytesAppended) {
  spit(at("printer.out"), "before\r\n");
  lpt2.set(at("printer.out").c_str());
  vx::PrinterPorts lpt;
  // The output engine reads the status before it sends anything.
  EXPECT_EQ(lpt.status(1), vx::kPrinterReady);
  // A zero byte and percent signs show that the bytes pass through raw, neither ended like a C
  // string nor read as a format.
  std::string job = "COMPANY LIST\r\n\f";
  job.push_back('\0');
  job += "%s%n\r\n";
  EXPECT_EQ(sendall(lpt, 1, job), vx::kPrinterReady);
  EXPECT_EQ(slurp(at("printer.out")), "before\r\n" + job);  // at once, not at close
  lpt.close(1);
  // Opening the port again after a close must add to the file and not empty it.
  EXPECT_EQ(lpt.init(1), vx::kPrinterReady);
  EXPECT_EQ(sendall(lpt, 1, "next"), vx::kPrinterReady);
  lpt.close(1);
  EXPECT_EQ(slurp(at("printer.out")), "before\r\n" + job + "next");
}

TEST_F(Printer, APrinterThatCannotBeReachedIsAnIoError) {
  std::filesystem::create_directory(at("dir"));
  mkfifo(at("fifo").c_str(), 0600);  // no reader: cannot be opened for writing
  vx::PrinterPorts lpt;
  // The empty name stands for a port with no printer. One PrinterPorts object serves the four
  // names, so each round closes the port before the next name is set.
  for (const std::string& name : {at("missing/lp0"), at("dir"), at("fifo"), std::string("")}) {
    lpt1.set(name.c_str());
    EXPECT_EQ(lpt.init(0), vx::kPrinterIoError) << name;
    EXPECT_EQ(lpt.status(0), vx::kPrinterIoError) << name;
    EXPECT_EQ(lpt.send(0, 'A'), vx::kPrinterIoError) << name;
    lpt.close(0);
  }
  EXPECT_FALSE(std::filesystem::exists(at("missing/lp0")));
  // LPT2 and LPT3 have no printer unless named.
  EXPECT_EQ(lpt.status(1), vx::kPrinterIoError);
  EXPECT_EQ(lpt.send(2, 'A'), vx::kPrinterIoError);
  EXPECT_EQ(lpt.status(3), vx::kPrinterIoError);
}

TEST_F(Printer, ADeviceThatStopsTakingBytesTimesOut) {
  // A FIFO whose reader reads nothing fills up like a printer gone busy.
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  // The read end has to be open before init, or the FIFO counts as unreachable. O_NONBLOCK lets it
  // open with no writer there yet.
  const int reader = open(at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  lpt1.set(at("fifo").c_str());
  constexpr int kWaitMs = 150;
  vx::PrinterPorts lpt(kWaitMs);
  ASSERT_EQ(lpt.init(0), vx::kPrinterReady);
  using clock = std::chrono::steady_clock;
  uint8_t st = vx::kPrinterReady;
  size_t sent = 0;
  auto start = clock::now();
  // The count is a stop in case the FIFO does not fill. The start time is taken afresh for each
  // byte, so waited covers just the send that was refused.
  while (st == vx::kPrinterReady && sent < 4'000'000) {
    start = clock::now();
    st = lpt.send(0, 'x');
    if (st == vx::kPrinterReady) ++sent;
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
  // A timeout must come without the I/O error bit, so a busy printer can be told from a lost one.
  EXPECT_EQ(st & (vx::kPrinterTimeout | vx::kPrinterIoError), vx::kPrinterTimeout);
  EXPECT_GE(waited, kWaitMs - 20);
  EXPECT_LT(waited, kWaitMs + 1000);

  // Once the printer takes bytes again, the same byte goes through.
  std::string got(sent, '\0');
  size_t have = 0;
  // A read may return less than was asked for. If bytes were missing, the non-blocking read would
  // fail the assertion and not hang the test.
  while (have < sent) {
    const ssize_t n = read(reader, got.data() + have, sent - have);
    ASSERT_GT(n, 0);
    have += static_cast<size_t>(n);
  }
  EXPECT_EQ(got, std::string(sent, 'x'));
  EXPECT_EQ(lpt.send(0, 'y'), vx::kPrinterReady);
  char c = 0;
  EXPECT_EQ(read(reader, &c, 1), 1);
  EXPECT_EQ(c, 'y');
  lpt.close(0);
  close(reader);
}

TEST_F(Printer, TheSpoolerGetsTheWholeJobOnceAtClose) {
  lpt1.set(spooler(0).c_str());
  std::string job;
  // 40 rounds of 256 make 10240 bytes and include every byte value.
  for (int i = 0; i < 40; ++i)
    for (int b = 0; b < 256; ++b) job.push_back(static_cast<char>(b));  // past the buffer

  // The command's chatter must not reach our standard output or error.
  fflush(stdout);
  // Anything still buffered would otherwise be written to the sink file later and be taken for the
  // spooler's chatter.
  fflush(stderr);
  const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
  const int sink = open(at("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(sink, 0);
  dup2(sink, STDOUT_FILENO);
  dup2(sink, STDERR_FILENO);

  vx::PrinterPorts lpt;
  // Results are kept in variables and checked once the streams are back; a failure reported before
  // that would disappear into the sink file.
  const uint8_t first = lpt.status(0);
  const uint8_t sent = sendall(lpt, 0, job);
  const bool early = std::filesystem::exists(at("job")) || std::filesystem::exists(at("runs"));
  lpt.close(0);
  const uint8_t after = lpt.status(0);
  lpt.close(0);  // nothing more to hand over: no second run

  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  close(out);
  close(err);
  close(sink);

  EXPECT_EQ(first, vx::kPrinterReady);
  EXPECT_EQ(sent, vx::kPrinterReady);
  EXPECT_FALSE(early) << "the job was handed over before close";
  EXPECT_EQ(slurp(at("job")), job);
  EXPECT_EQ(slurp(at("runs")), "run\n");
  EXPECT_EQ(after, vx::kPrinterReady);
  EXPECT_EQ(slurp(at("screen")), "");
}

TEST_F(Printer, InitDropsTheJobSoFarAndAnEmptyJobIsNotHandedOver) {
  lpt1.set(spooler(0).c_str());
  vx::PrinterPorts lpt;
  sendall(lpt, 0, "half a page");
  EXPECT_EQ(lpt.init(0), vx::kPrinterReady);
  sendall(lpt, 0, "fresh");
  lpt.close(0);
  EXPECT_EQ(slurp(at("job")), "fresh");
  // An init and a close with nothing sent between them: runs still holds the one line from the job
  // before.
  lpt.init(0);
  lpt.close(0);
  EXPECT_EQ(slurp(at("runs")), "run\n");
}

TEST_F(Printer, AFailedJobIsSaidByTheCloseAndTheNextJobStartsClean) {
  vx::PrinterPorts lpt;
  struct Case {
    std::string command;
    std::string reason;
  } cases[] = {
      {spooler(1), "warning"},  // its first line on standard error
      {"|exit 4", "the spooler ended with status 4"},
      {"|kill -9 $$", "the spooler was killed by signal 9"},
      {"|cat >/dev/null; echo 'lp: Error - no default destination available' >&2; exit 1",
       "lp: Error - no default destination available"},
      {"|cd /; veldrix-no-such-spooler", "veldrix-no-such-spooler: not found: install a print spooler or set VELDRIX_LPT1"},
  };
  for (const Case& c : cases) {
    lpt1.set(c.command.c_str());
    EXPECT_EQ(lpt.init(0), vx::kPrinterReady) << c.command;
    EXPECT_EQ(sendall(lpt, 0, "page\r\n"), vx::kPrinterReady) << c.command;
    EXPECT_EQ(lpt.close(0), c.reason) << c.command;
    // Said once: the port is ready for the next job without an init.
    EXPECT_EQ(lpt.status(0), vx::kPrinterReady) << c.command;
    EXPECT_EQ(lpt.reason(0), "") << c.command;
  }
  EXPECT_EQ(slurp(at("runs")), "run\n");
  lpt1.set(spooler(0).c_str());
  lpt.init(0);
  sendall(lpt, 0, "good");
  EXPECT_EQ(lpt.close(0), "");
  EXPECT_EQ(slurp(at("job")), "page\r\ngood");
}

TEST_F(Printer, ASpoolerThatIsNotInstalledIsAnIoErrorBeforeAnyOutput) {
  vx::PrinterPorts lpt;
  ScopedEnv path{"PATH", (at("bin") + ":/usr/bin:/bin").c_str()};
  struct Case {
    const char* value;  // VELDRIX_LPT1, nullptr unset
    const char* reason;
  } cases[] = {
      {"|veldrix-no-such-spooler -d office", "veldrix-no-such-spooler: not found: install a print spooler or set VELDRIX_LPT1"},
      {"|/opt/nowhere/lp", "/opt/nowhere/lp: not found: install a print spooler or set VELDRIX_LPT1"},
  };
  for (const Case& c : cases) {
    lpt1.set(c.value);
    EXPECT_EQ(lpt.init(0), vx::kPrinterIoError) << c.value;
    EXPECT_EQ(lpt.reason(0), c.reason) << c.value;
    EXPECT_EQ(lpt.send(0, 'x'), vx::kPrinterIoError) << c.value;
    EXPECT_EQ(lpt.close(0), "") << c.value;
  }
  // The default "|lp" when no lp is on the PATH, and once one is there.
  lpt1.set(nullptr);
  ScopedEnv nolp{"PATH", at("bin").c_str()};
  EXPECT_EQ(lpt.init(0), vx::kPrinterIoError);
  EXPECT_EQ(lpt.reason(0), "lp: not found: install a print spooler or set VELDRIX_LPT1");
  std::filesystem::create_directory(at("bin"));
  spit(at("bin/lp"), "#!/bin/sh\ncat > '" + at("lp.job") + "'\n");
  chmod(at("bin/lp").c_str(), 0755);
  EXPECT_EQ(lpt.init(0), vx::kPrinterReady);
  EXPECT_TRUE(lpt.spools(0));
  sendall(lpt, 0, "to lp");
  // (the shell that runs the job needs cat from the system's PATH)
  ScopedEnv withcat{"PATH", (at("bin") + ":/usr/bin:/bin").c_str()};
  EXPECT_EQ(lpt.close(0), "");
  EXPECT_EQ(slurp(at("lp.job")), "to lp");
}

TEST(SpoolerProgram, TheFirstPlainWordOrNothing) {
  struct Case {
    const char* command;
    const char* program;
  } cases[] = {
      {"lp", "lp"},
      {"lp -d office", "lp"},
      {"  lpr -P back", "lpr"},
      {"cat > out.txt", "cat"},
      {"cat>out.txt", "cat"},
      {"lp$X", ""},  // the shell's to read
      {"/usr/bin/lp -s", "/usr/bin/lp"},
      {"a2ps -1|lp", "a2ps"},
      {"lp;echo", "lp"},
      {"FOO=1 lp", ""},
      {"'lp'", ""},
      {"exec lp", ""},
      {"cd /tmp && lp", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::spoolerprogram(c.command), c.program) << c.command;
}

TEST_F(Printer, ADevicePathThatIsNotThereYetIsMadeAndOneThatCannotBeOpenedSaysWhy) {
  lpt1.set(at("printer.out").c_str());
  vx::PrinterPorts lpt;
  EXPECT_EQ(lpt.status(0), vx::kPrinterReady);
  EXPECT_FALSE(lpt.spools(0));
  sendall(lpt, 0, "made");
  EXPECT_EQ(lpt.close(0), "");
  EXPECT_EQ(slurp(at("printer.out")), "made");

  spit(at("locked"), "");
  chmod(at("locked").c_str(), 0444);
  const bool root = geteuid() == 0;  // root opens it anyway
  lpt1.set(at("locked").c_str());
  if (!root) {
    EXPECT_EQ(lpt.init(0), vx::kPrinterIoError);
    EXPECT_EQ(lpt.reason(0), at("locked") + ": Permission denied");
  }
  lpt1.set(at("missing/lp0").c_str());
  EXPECT_EQ(lpt.init(0), vx::kPrinterIoError);
  EXPECT_EQ(lpt.reason(0), at("missing/lp0") + ": No such file or directory");
  lpt1.set(at("fifo").c_str());
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  EXPECT_EQ(lpt.init(0), vx::kPrinterIoError);
  EXPECT_EQ(lpt.reason(0), at("fifo") + ": No such device or address");
  lpt2.set("");
  EXPECT_EQ(lpt.init(1), vx::kPrinterIoError);
  EXPECT_EQ(lpt.reason(1), "no printer is set for LPT2");
}

}  // namespace
