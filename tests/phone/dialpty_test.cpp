// The dialer on a real serial line: the modem port is COM1, named by
// VELDRIX_COM1 as the slave of a pseudo-terminal pair, and the test reads
// on the master what the modem would have been told.  Keys, screen and
// clock are the scripted platform's; the serial line is the real backend
// (serialline.h); the company is in a real database in a temporary
// directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/modulereset.h"
#include "common/ptypair.h"
#include "common/scopedenv.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "phone/phone.h"
#include "platform/scripted.h"
#include "platform/serialline.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace {

// The scripted platform with its serial lines on the real machine.
class PtyPlatform : public vx::ScriptedPlatform {
 public:
  vx::SerialLines lines{200};
  uint16_t serialinit(int port, uint8_t params) override { return lines.init(port, params); }
  uint16_t serialsend(int port, uint8_t byte) override { return lines.send(port, byte); }
  std::string serialerror(int port) override { return lines.why(port); }
};

class DialPtyTest : public ::testing::Test {
 protected:
  PtyPlatform p;
  vxtest::PtyPair pty;
  vxtest::TempWorkDir dir;
  vxtest::ScopedEnv com1{"VELDRIX_COM1", nullptr};

  void SetUp() override {
    vxtest::resetmodules();
    ASSERT_TRUE(pty.open()) << "no pseudo-terminal";
    com1.set(pty.name.c_str());
    ASSERT_NO_FATAL_FAILURE(dir.enter("vxdialpty"));
    vxtest::startonmonday(p, 10);
    vx::settoday(".");
    vx::ttyopen(vx::colour(vx::COL_CYAN));
    vx::settingsdefaults(vx::settings);
    vx::settings.modemport = 2;  // COM1
    vx::settings.tone = 1;
    ASSERT_EQ(vx::companycreate("veldrix"), 1);
    ASSERT_EQ(vx::companyopen("veldrix"), 1);
    vx::CompanyRecord r;
    vx::companyclear(r);
    std::strcpy(r.name, "Acme Tools");
    std::strcpy(r.product, "Widgets");
    std::strcpy(r.phone1, "(505) 555-1234");
    std::strcpy(r.phone2, "555-9876 x3");
    ASSERT_EQ(vx::btAdd(vx::dbhandle, &r), 1);
    ASSERT_EQ(vx::btFirst(vx::dbhandle, &vx::curcompany), 1);
    vx::dialok = 1;
  }
  void TearDown() override {
    p.lines.closeall();
    vx::companyclose();
    vx::dialok = 0;
    dir.leave();
  }

  // The newest call as stored in the database.
  vx::CallEntry stored() {
    vx::CompanyRecord r;
    EXPECT_EQ(vx::btFirst(vx::dbhandle, &r), 1);
    return r.calls[0];
  }
};

TEST_F(DialPtyTest, ToneDialThenHangUpAsTheModemReadsThem) {
  p.type("b");
  vx::dial(0);
  EXPECT_EQ(pty.drain(200), "\rATDT15055551234\r\rATH\r");
  EXPECT_EQ(stored().status, 'b');

  // The line as the init left it: 300 baud, 8 data bits, no parity, one
  // stop bit, raw.
  struct termios t;
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B300);
  EXPECT_EQ(cfgetispeed(&t), B300);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | INLCR | ISTRIP), 0u);
}

TEST_F(DialPtyTest, PulseDialOfTheSecondNumber) {
  vx::settings.tone = 0;
  p.type("n");
  vx::dial(1);
  EXPECT_EQ(pty.drain(200), "\rATDP5559876\r\rATH\r");
  EXPECT_EQ(stored().status, 'n');
}

TEST_F(DialPtyTest, DeviceThatDoesNotExistEndsTheDialSayingWhy) {
  const std::string device = (dir.path() / "no-such-tty").string();
  com1.set(device.c_str());
  vx::ttymove(24, 1);
  vx::ttyputs(vx::colour(vx::COL_CYAN), "as it was");
  vx::ttymove(22, 5);
  p.type("b");
  vx::dial(0);
  EXPECT_EQ(p.pendingkeys(), 1u);  // no answer was asked for
  EXPECT_EQ(vxtest::trimright(vxtest::imagerow(24)),
            "Modem on COM1 not usable - " + (device + ": No such file or directory").substr(0, 52));
  EXPECT_EQ(vx::ttyrow(), 22);
  EXPECT_EQ(vx::ttycol(), 5);
  EXPECT_EQ(+stored().when, 0u);  // nothing logged
  EXPECT_EQ(pty.drain(200), "");
}

}  // namespace
