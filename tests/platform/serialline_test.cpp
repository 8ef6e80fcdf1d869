// Serial lines through a real pseudo-terminal pair: the line under test is
// the pair's slave, named by VELDRIX_COM1; the test reads what was sent on
// the master and the settings on its own descriptor of the slave.
#include "platform/serialline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/ptypair.h"
#include "common/scopedenv.h"
#include "common/tempdir.h"

namespace {

using vxtest::ScopedEnv;

class SerialLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.open()) << "no pseudo-terminal"; }
  vxtest::PtyPair pty;
  ScopedEnv com1{"VELDRIX_COM1", nullptr};
};

TEST(SerialDecode, ParameterBytesAsThePcReadsThem) {
  struct Case {
    uint8_t params;
    int baud, bits;
    char parity;
    int stop;
  } cases[] = {
      {0x43, 300, 8, 'N', 1},  {0xE3, 9600, 8, 'N', 1}, {0x00, 110, 5, 'N', 1},
      {0x1A, 110, 7, 'E', 1},  {0x0C, 110, 5, 'O', 2},  {0x33, 150, 8, 'N', 1},
      {0x9F, 1200, 8, 'E', 2}, {0xCA, 4800, 7, 'O', 1}, {0x87, 1200, 8, 'N', 2},
      {0x61, 600, 6, 'N', 1},  {0xBB, 2400, 8, 'E', 1}, {0xF8, 9600, 5, 'E', 1},
  };
  for (const Case& c : cases) {
    const vx::SerialSettings s = vx::serialdecode(c.params);
    EXPECT_EQ(s.baud, c.baud) << std::hex << int(c.params);
    EXPECT_EQ(s.databits, c.bits) << std::hex << int(c.params);
    EXPECT_EQ(s.parity, c.parity) << std::hex << int(c.params);
    EXPECT_EQ(s.stopbits, c.stop) << std::hex << int(c.params);
  }
}

TEST(SerialDevice, NamedByTheEnvironmentElseTheStandardDevices) {
  ScopedEnv com1("VELDRIX_COM1", nullptr), com2("VELDRIX_COM2", nullptr),
      com3("VELDRIX_COM3", "/dev/ttyUSB0"), com4("VELDRIX_COM4", "");
  EXPECT_EQ(vx::serialdevice(0), "/dev/ttyS0");
  EXPECT_EQ(vx::serialdevice(1), "/dev/ttyS1");
  EXPECT_EQ(vx::serialdevice(2), "/dev/ttyUSB0");
  EXPECT_EQ(vx::serialdevice(3), "");
  EXPECT_EQ(vx::serialdevice(-1), "");
  EXPECT_EQ(vx::serialdevice(4), "");
}

TEST_F(SerialLine, InitSetsThreeHundredBaudEightBitsNoParityOneStopRaw) {
  com1.set(pty.name.c_str());
  vx::SerialLines lines;
  const uint16_t st = lines.init(0, 0x43);
  EXPECT_EQ(st & vx::kSerialTimeout, 0);
  EXPECT_EQ(st & 0xFF00, vx::kSerialReady);

  struct termios t;
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B300));
  EXPECT_EQ(cfgetispeed(&t), speed_t(B300));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_NE(t.c_cflag & CREAD, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
}

// The termios settings of each parameter byte.  A pseudo-terminal keeps
// only the speed and the stop bits (the kernel forces 8 bits, no parity on
// it), so the word length and parity are checked on the settings built.
struct LineCase {
  uint8_t params;
  speed_t speed;
  tcflag_t size, parity, stop;
};
constexpr LineCase kLineCases[] = {
    {0x43, B300, CS8, 0, 0},
    {0xE3, B9600, CS8, 0, 0},
    {0x1A, B110, CS7, PARENB, 0},
    {0x0C, B110, CS5, PARENB | PARODD, CSTOPB},
    {0x9F, B1200, CS8, PARENB, CSTOPB},
    {0x61, B600, CS6, 0, 0},
    {0xCA, B4800, CS7, PARENB | PARODD, 0},
};

TEST(SerialApply, ParameterBytesAsTermiosSettings) {
  for (const LineCase& c : kLineCases) {
    struct termios t {};
    t.c_cflag = CRTSCTS | PARENB | CSTOPB;  // left over from an earlier user
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    ASSERT_TRUE(vx::serialapply(vx::serialdecode(c.params), t));
    EXPECT_EQ(cfgetospeed(&t), c.speed) << std::hex << int(c.params);
    EXPECT_EQ(cfgetispeed(&t), c.speed) << std::hex << int(c.params);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << std::hex << int(c.params);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity) << std::hex << int(c.params);
    EXPECT_EQ(t.c_cflag & CSTOPB, c.stop) << std::hex << int(c.params);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
  }
}

TEST_F(SerialLine, OtherParameterBytesReachTheLine) {
  com1.set(pty.name.c_str());
  vx::SerialLines lines;
  for (const LineCase& c : kLineCases) {
    ASSERT_EQ(lines.init(0, c.params) & vx::kSerialTimeout, 0) << std::hex << int(c.params);
    struct termios t;
    ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << std::hex << int(c.params);
    EXPECT_EQ(t.c_cflag & CSTOPB, c.stop) << std::hex << int(c.params);
  }
}

TEST_F(SerialLine, BytesSentArriveExactly) {
  com1.set(pty.name.c_str());
  vx::SerialLines lines;
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  // Carriage returns and line feeds pass untranslated; every byte value too.
  std::string sent = "\rATDT15055551234\r\n";
  for (int b = 0; b < 256; ++b) sent.push_back(static_cast<char>(b));
  for (char c : sent) ASSERT_EQ(lines.send(0, static_cast<uint8_t>(c)), vx::kSerialReady);
  EXPECT_EQ(pty.read(sent.size()), sent);

  // A second init keeps the line open and goes on sending to it.
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  for (char c : std::string("\rATH\r")) lines.send(0, static_cast<uint8_t>(c));
  EXPECT_EQ(pty.read(5), "\rATH\r");
}

TEST_F(SerialLine, ALineThatCannotBeUsedTimesOut) {
  vxtest::TempWorkDir tmp;
  ASSERT_NO_FATAL_FAILURE(tmp.enter("vxserial"));
  std::FILE* f = std::fopen("plain", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string plain = (tmp.path() / "plain").string();
  vx::SerialLines lines;
  // A missing device, a file that is not a terminal, an empty name: each
  // with the reason the operator is told.
  const struct {
    std::string name, why;
  } cases[] = {
      {"/dev/no-such-serial-line", "/dev/no-such-serial-line: No such file or directory"},
      {plain, plain + ": not a serial line"},
      {"", "no device is named for COM1"},
  };
  for (const auto& c : cases) {
    com1.set(c.name.c_str());
    EXPECT_EQ(lines.init(0, 0x43), vx::kSerialTimeout) << c.name;
    EXPECT_EQ(lines.why(0), c.why);
    EXPECT_EQ(lines.send(0, 'A'), vx::kSerialTimeout) << c.name;
  }
  EXPECT_EQ(lines.init(4, 0x43), vx::kSerialTimeout);
  EXPECT_EQ(lines.send(-1, 'A'), vx::kSerialTimeout);
  EXPECT_EQ(lines.why(4), "");
  // A good init forgets the reason.
  com1.set(pty.name.c_str());
  EXPECT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  EXPECT_EQ(lines.why(0), "");
  tmp.leave();
}

TEST_F(SerialLine, SendBeforeInitAndAfterCloseTimesOut) {
  com1.set(pty.name.c_str());
  vx::SerialLines lines;
  EXPECT_EQ(lines.send(0, 'A'), vx::kSerialTimeout);
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  lines.closeall();
  EXPECT_EQ(lines.send(0, 'B'), vx::kSerialTimeout);
  EXPECT_EQ(pty.drain(100), "");
}

TEST_F(SerialLine, ANewNameTakesEffectAtTheNextInit) {
  vxtest::PtyPair other;
  ASSERT_TRUE(other.open());
  com1.set(pty.name.c_str());
  vx::SerialLines lines;
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  lines.send(0, '1');
  com1.set(other.name.c_str());
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  lines.send(0, '2');
  EXPECT_EQ(pty.read(1), "1");
  EXPECT_EQ(other.read(1), "2");
  EXPECT_EQ(pty.drain(100), "");
}

TEST_F(SerialLine, AStuckLineTimesOutWithinTheWaitAndThenAtOnce) {
  com1.set(pty.name.c_str());
  constexpr int kWaitMs = 200;
  vx::SerialLines lines(kWaitMs);
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  // Output suspended (as by an XOFF from the far end): the line takes
  // nothing more once its buffer is full.
  ASSERT_EQ(tcflow(pty.slave, TCOOFF), 0);
  using clock = std::chrono::steady_clock;
  uint16_t st = vx::kSerialReady;
  int sent = 0;
  auto start = clock::now();
  while (st == vx::kSerialReady && sent < 1'000'000) {
    start = clock::now();
    st = lines.send(0, 'x');
    ++sent;
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
  EXPECT_EQ(st, vx::kSerialTimeout);
  EXPECT_GE(waited, kWaitMs - 20);
  EXPECT_LT(waited, kWaitMs + 1000);

  // Stuck: the next bytes fail without waiting again.
  start = clock::now();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines.send(0, 'y'), vx::kSerialTimeout);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count(),
            kWaitMs);

  // Output resumed and the line set up again: bytes go through.
  ASSERT_EQ(tcflow(pty.slave, TCOON), 0);
  std::string got = pty.drain(100);
  EXPECT_EQ(got, std::string(static_cast<size_t>(sent - 1), 'x'));
  ASSERT_EQ(lines.init(0, 0x43) & vx::kSerialTimeout, 0);
  EXPECT_EQ(lines.send(0, 'z'), vx::kSerialReady);
  EXPECT_EQ(pty.read(1), "z");
}

}  // namespace
