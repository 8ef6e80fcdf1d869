// Whole-program runs of the telephone keys on the company pages: F3 and F4
// dial through the modem port of the settings (or the VELDRIX_DIAL
// command), F9 logs an incoming call, the call timer runs for calls that
// got through, and every logged call is on disk afterwards.  The fake clock
// runs while the timer polls the keyboard: a pause in the key script is
// the length of the call.
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/fileio.h"
#include "program/phonefixture.h"
#include "common/faultfs.h"

namespace vxtest {
namespace {

TEST_F(PhoneTest, BusyCallIsLoggedWithoutTheTimer) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  keys({kPastIntro, kPages, kF3});
  then({"b"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), kDialing);
  EXPECT_EQ(shots[1].trimmed(24), "Done.");
  EXPECT_EQ(p.serialparams_[0], 0x43);
  EXPECT_EQ(serial(), "\rATDT5551234\r\rATH\r");
  EXPECT_FALSE(evershown(8, "Elapsed Time"));

  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'b');
  EXPECT_EQ(+r.calls[0].elapsed, 0);
  EXPECT_EQ(r.calls[0].message[0], 0);
  EXPECT_EQ(+r.calls[1].when, 0u);
  // Stamped with the time of the answer: 09:00 and the waits since.
  EXPECT_GE(+r.calls[0].when, stampat(9 * 3600));
  EXPECT_LE(+r.calls[0].when, stampat(9 * 3600 + 30));
}

TEST_F(PhoneTest, OkCallStartsTheTimerAndStoresItsLengthAndMessage) {
  installwith({firm("Acme Tools", "(505) 555-1234")}, modem(0));
  keys({kPastIntro, kPages, "p\r", kF3, "o"});
  p.pause(65.2);
  keys({"left message\r"});
  then({"p\r"});  // the phone page drawn again shows the call
  then({kEsc});
  EXPECT_FALSE(run());
  EXPECT_EQ(serial(), "\rATDP15055551234\r\rATH\r");  // pulse dialing
  const std::vector<std::string> elapsed = shownat(8, 41, 8);
  for (const char* t : {"00:00:00", "00:00:01", "00:00:59", "00:01:00"})
    EXPECT_NE(std::find(elapsed.begin(), elapsed.end(), t), elapsed.end()) << t;
  EXPECT_NE(std::find(elapsed.begin(), elapsed.end(), "00:01:05"), elapsed.end());
  EXPECT_EQ(std::find(elapsed.begin(), elapsed.end(), "00:01:06"), elapsed.end());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1].row(6).substr(34, 8), "00:01:05");

  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'o');
  EXPECT_EQ(+r.calls[0].elapsed, 65);
  EXPECT_STREQ(r.calls[0].message, "left message");
}

TEST_F(PhoneTest, IncomingCallIsLoggedAndTimedWithoutModemTraffic) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  keys({kPastIntro, kPages, kF9});
  p.pause(12.5);
  keys({"asked for prices\r"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24), "Incoming call from Acme Tools logged.");
  EXPECT_TRUE(evershown(8, "Elapsed Time :  00:00:12"));
  EXPECT_EQ(serial(), "");
  EXPECT_EQ(p.serialparams_.count(0), 0u);  // the port was not even opened

  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'i');
  EXPECT_EQ(+r.calls[0].elapsed, 12);
  EXPECT_STREQ(r.calls[0].message, "asked for prices");
  EXPECT_GE(+r.calls[0].when, stampat(9 * 3600));
}

TEST_F(PhoneTest, DialKeysWhileTheAnswerIsAskedOnlyRingTheBell) {
  installwith({firm("Acme Tools", "555-1234", "555-9876")}, modem());
  keys({kPastIntro, kPages, kF3});
  int before = 0;
  then({kF3, kF4, kF9}, [&] { before = bells(); });
  then({"n"});
  then({kEsc});
  EXPECT_FALSE(run());
  EXPECT_EQ(bells(), before + 3);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].trimmed(24), kDialing);  // still waiting for the answer
  EXPECT_EQ(serial(), "\rATDT5551234\r\rATH\r");
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'n');
  EXPECT_EQ(+r.calls[1].when, 0u);  // one call only
}

TEST_F(PhoneTest, SixteenthCallPushesOutTheOldest) {
  vx::CompanyRecord full = firm("Acme Tools", "555-1234");
  for (int i = 0; i < vx::kCallDepth; ++i) {
    full.calls[i].when = stampat(3600 - 60 * i) - (1u << 16);  // yesterday, newest first
    full.calls[i].status = 'o';
    std::snprintf(full.calls[i].message, sizeof full.calls[i].message, "call %d", i);
  }
  installwith({full}, defaults());
  keys({kPastIntro, kPages, kF4});  // phone 2 is empty: refused, nothing logged
  then({kF3, "b"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), "No phone 2 phone number");
  EXPECT_EQ(shots[0].attr(24, 1), vx::colour(vx::COL_LRED));
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'b');
  for (int i = 1; i < vx::kCallDepth; ++i) {
    EXPECT_EQ(+r.calls[i].when, +full.calls[i - 1].when) << i;
    EXPECT_STREQ(r.calls[i].message, full.calls[i - 1].message) << i;
  }
}

TEST_F(PhoneTest, ShortNumbersAreRefusedAndSevenDigitsDial) {
  installwith({firm("Acme Tools", "123456", "1234567")}, modem());
  keys({kPastIntro, kPages, kF3});
  then({kF4, "b"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), "Not a legal phone number - 123456");
  // The refused dial sent nothing but the port's initialisation.
  EXPECT_EQ(serial(), "\rATDT1234567\r\rATH\r");
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'b');
  EXPECT_EQ(+r.calls[1].when, 0u);
}

// A modem port that cannot be used: the bell and which device and why,
// nothing sent and nothing logged.
TEST_F(PhoneTest, ModemThatCannotBeUsedSaysWhichDeviceAndWhy) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  p.setserialstatus(0, vx::kSerialTimeout);
  keys({kPastIntro, kPages});
  int before = 0;
  then({kF3}, [&] {
    before = bells();
    p.setserialerror(0, "/dev/ttyS0: No such file or directory");
  });
  then({kF4}, [&] { p.setserialerror(0, ""); });
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].trimmed(24), "Modem on COM1 not usable - /dev/ttyS0: No such file or directory");
  EXPECT_EQ(shots[1].attr(24, 1), vx::colour(vx::COL_LRED));
  EXPECT_EQ(shots[1].currow, 22) << "back in the prompt";
  EXPECT_EQ(shots[2].trimmed(24), "Modem on COM1 not usable - the line does not answer");
  EXPECT_EQ(bells(), before + 2);
  EXPECT_EQ(serial(), "");
  EXPECT_EQ(+ondisk("Acme Tools").calls[0].when, 0u);
}

TEST_F(PhoneTest, WithoutAModemTheCallIsStillAskedForAndLogged) {
  installwith({firm("Acme Tools", "555-1234")}, defaults());  // modem port none
  keys({kPastIntro, kPages, kF3});
  then({"b"});
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), kDialing);
  EXPECT_TRUE(p.serialparams_.empty());
  EXPECT_EQ(serial(), "");
  EXPECT_EQ(ondisk("Acme Tools").calls[0].status, 'b');
}

TEST_F(PhoneTest, AtTheMainMenuAndOnAnEmptyDatabaseTheKeysOnlyRingTheBell) {
  for (int companies : {1, 0}) {
    SCOPED_TRACE(companies);
    vx::shellclose();
    for (const char* f : {"veldrix.hdr", "veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
      std::filesystem::remove(f);
    if (companies)
      installwith({firm("Acme Tools", "555-1234")}, modem());
    else
      installwith({}, modem());
    std::vector<std::string> files;
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
      files.push_back(readfile(f));
    const int start = bells();
    p.clearputs();
    if (companies)
      keys({kPastIntro, kF3, kF4, kF9});  // the main menu
    else
      keys({kPastIntro, kPages, kF3, kF4, kF9});
    EXPECT_FALSE(run());
    EXPECT_EQ(bells(), start + 3);
    EXPECT_FALSE(evershown(24, "Dialing"));
    EXPECT_FALSE(evershown(24, "Incoming"));
    EXPECT_TRUE(p.serialparams_.empty());
    vx::shellclose();
    int i = 0;
    for (const char* f : {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"})
      EXPECT_EQ(readfile(f), files[i++]) << f;
  }
}

// While a page is being edited the buffer holds what was typed but not
// saved: the dial keys only ring the bell and say why, so no call writes
// it to disk.
TEST_F(PhoneTest, DialKeysWhileAPageIsEditedOnlyRingTheBell) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  const std::string before = readfile("veldrix.dt");
  const int start = bells();
  keys({kPastIntro, kPages, "a\rDover Mills\r", kF9, kF3, kEsc, "n", kEsc});
  EXPECT_FALSE(run());
  EXPECT_GE(bells(), start + 2);
  EXPECT_TRUE(evershown(24, "finish or leave the edit first"));
  EXPECT_FALSE(evershown(24, "Incoming"));
  EXPECT_FALSE(evershown(24, "Dialing"));
  EXPECT_TRUE(p.serialparams_.empty());
  vx::shellclose();
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(+r.calls[0].when, 0u);
  EXPECT_EQ(readfile("veldrix.dt"), before) << "nothing was written";
}

// The page under the prompt shows the call as soon as it is logged: the
// phone log's newest row and the 1-month calendar's mark of today (Monday
// 5 January 1987: row 10, the mark at column 17).
TEST_F(PhoneTest, ThePageShowsTheCallJustLogged) {
  installwith({firm("Acme Tools", "555-1234")}, modem());
  keys({kPastIntro, kPages, "p\r"});
  then({kF3, "b"});
  then({"1\r"});
  then({"\r", kF3, "n"});  // in the middle of the month choice
  then({kEsc, kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].row(6).substr(26, 6), "      ") << "no call yet";
  EXPECT_EQ(shots[1].row(6).substr(26, 6), "BUSY  ");
  EXPECT_EQ(shots[1].trimmed(24), "Done.");
  EXPECT_EQ(shots[1].currow, 22) << "the cursor is back in the prompt";
  EXPECT_EQ(shots[2].row(10).substr(16, 3), "Bsy");
  EXPECT_EQ(shots[3].row(10).substr(16, 3), "No ");
  EXPECT_EQ(shots[3].row(22).substr(0, 35), "month to display (use arrow keys) :");
  EXPECT_EQ(shots[3].row(2).substr(59), "1-MONTH CALENDAR PAGE");
  EXPECT_EQ(ondisk("Acme Tools").calls[0].status, 'n');
}

// A dial command's run as the scripted platform fakes it: result after
// seconds of fake time.
vx::CommandResult dialresult(vx::CommandResult::Outcome outcome, int code = 0,
                             const std::string& errline = "") {
  vx::CommandResult r;
  r.outcome = outcome;
  r.code = code;
  r.errline = errline;
  return r;
}

TEST_F(PhoneTest, DialCommandGetsTheNumberInsteadOfTheModem) {
  p.setenv("VELDRIX_DIAL", "softphone");
  installwith({firm("Acme Tools", "(505) 555-1234 x9", "+49 30 1234567")}, modem());
  keys({kPastIntro, kPages, kF3});
  then({"b"});
  then({kF4, "n"});
  then({kEsc});
  EXPECT_FALSE(run());
  using Argv = std::vector<std::string>;
  // One argument each, the number as a softphone wants it: a leading "+"
  // reaches the command and gets no long-distance "1".
  ASSERT_EQ(p.commands().size(), 2u);
  EXPECT_EQ(p.commands()[0], (Argv{"softphone", "15055551234"}));
  EXPECT_EQ(p.commands()[1], (Argv{"softphone", "+49301234567"}));
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(24), kDialing);
  EXPECT_EQ(serial(), "");  // the command dials instead of the modem
  EXPECT_TRUE(p.serialparams_.empty());
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'n');
  EXPECT_EQ(r.calls[1].status, 'b');
}

TEST_F(PhoneTest, DialCommandThatCannotRunOrFailsIsSaidAndNothingLogged) {
  installwith({firm("Acme Tools", "555-1234")}, defaults());
  p.setenv("VELDRIX_DIAL", "veldrix-no-such-softphone");
  const std::string longname = "/opt/softphones/a-dial-command-with-a-rather-long-name";
  p.scriptcommand(dialresult(vx::CommandResult::notrun, ENOENT));
  p.scriptcommand(dialresult(vx::CommandResult::exited, 1, "softphone: no account configured"));
  p.scriptcommand(dialresult(vx::CommandResult::exited, 3));
  p.scriptcommand(dialresult(vx::CommandResult::signalled, 9));
  keys({kPastIntro, kPages});
  int before = 0;
  then({kF3}, [&] { before = bells(); });
  then({kF3}, [&] { p.setenv("VELDRIX_DIAL", "softphone"); });
  then({kF3});
  then({kF3}, [&] { p.setenv("VELDRIX_DIAL", longname); });
  then({kEsc});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[1].trimmed(24), "Cannot run the dial command veldrix-no-such-softphone");
  EXPECT_EQ(shots[1].attr(24, 1), vx::colour(vx::COL_LRED));
  EXPECT_EQ(shots[2].trimmed(24),
            "The dial command softphone failed - softphone: no account configured");
  EXPECT_EQ(shots[3].trimmed(24), "The dial command softphone failed - status 3");
  EXPECT_EQ(shots[4].trimmed(24),
            "The dial command " + longname.substr(0, 40) + " failed - signal 9");
  EXPECT_EQ(bells(), before + 4);
  EXPECT_EQ(p.commandstops(), 0);
  EXPECT_EQ(+ondisk("Acme Tools").calls[0].when, 0u);
}

TEST_F(PhoneTest, DialCommandPastItsLimitIsStoppedAndSaid) {
  installwith({firm("Acme Tools", "555-1234")}, defaults());
  p.setenv("VELDRIX_DIAL", "softphone");
  p.scriptcommand(dialresult(vx::CommandResult::exited, 0), 20);
  keys({kPastIntro, kPages});
  int before = 0;
  vx::LocalTime started;
  then({kF3}, [&] {
    before = bells();
    started = p.now();
  });
  vx::LocalTime ended;
  then({kEsc}, [&] { ended = p.now(); });
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1].trimmed(24), "The dial command softphone did not finish in 10 s");
  EXPECT_EQ(p.commandstops(), 1);
  EXPECT_EQ(bells(), before + 1);
  // Stopped at its limit, not waited out.
  EXPECT_GE(ended.seconds - started.seconds, 9);
  EXPECT_LE(ended.seconds - started.seconds, 12);
  EXPECT_EQ(+ondisk("Acme Tools").calls[0].when, 0u);
}

TEST_F(PhoneTest, KeysAndTheClockLiveWhileTheDialCommandRuns) {
  installwith({firm("Acme Tools", "555-1234")}, defaults());
  p.setenv("VELDRIX_DIAL", "softphone");
  // The command takes 8 s from 09:59:57; the answer is typed 3 s in.
  p.scriptcommand(dialresult(vx::CommandResult::exited, 0), 8);
  keys({kPastIntro, kPages});
  then({}, [&] {
    p.setclock(1987, 1, 5, 9 * 3600 + 59 * 60 + 57);
    p.ext(kF3);
    p.pause(3);
    p.ext(kF9);  // a hot key meanwhile only rings the bell
    p.type("b");
  });
  then({kEsc});
  EXPECT_FALSE(run());
  // Replay what the display got: the clock on row 25 turns to 10:00 while
  // the question is still on row 24, before "Done.".
  ImageCells cells{};
  size_t turned = 0, done = 0;
  for (size_t i = 0; i < p.puts().size(); ++i) {
    const auto& put = p.puts()[i];
    cells[put.row * vx::kScreenCols + put.col] = put.cell;
    if (turned == 0 && cellsrow(cells, 25).substr(73, 7) == "10:00am" &&
        cellsrow(cells, 24).substr(0, 7) == "Dialing")
      turned = i;
    if (done == 0 && cellsrow(cells, 24).substr(0, 5) == "Done.") done = i;
  }
  EXPECT_GT(turned, 0u) << "the clock stood still while the command ran";
  EXPECT_GT(done, turned);
  EXPECT_EQ(p.commandstops(), 0);
  EXPECT_FALSE(evershown(24, "Incoming"));
  const vx::CompanyRecord r = ondisk("Acme Tools");
  EXPECT_EQ(r.calls[0].status, 'b');
  // Logged once the command had placed the call.
  EXPECT_GE(+r.calls[0].when, stampat(10 * 3600 + 4));
}

TEST_F(PhoneTest, FailedWriteOfTheCallIsSaidOnRow24) {
  // The write that fails is the one the direct path makes at once; with
  // the journal it would wait for the next sync.
  vx::shelljournal = false;
  vx::PosixFileSys base{false};
  vx::FaultFileSys faulty{base};
  struct Installed {
    explicit Installed(vx::FileSys* fs) { vx::setfilesys(fs); }
    ~Installed() { vx::setfilesys(nullptr); }
  } installed{&faulty};
  installwith({firm("Acme Tools", "555-1234")}, defaults());
  keys({kPastIntro, kPages});
  then({kF3, "b"}, [&] { faulty.arm(vx::Fault::DiskFull, 1); });
  bool fired = false;
  then({"p\r"}, [&] {
    fired = faulty.fired();
    faulty.disarm();
  });
  then({kEsc});
  EXPECT_FALSE(run());
  EXPECT_TRUE(fired);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].trimmed(24).substr(0, 18), "Call not logged - ");
  EXPECT_EQ(shots[1].attr(24, 1), vx::colour(vx::COL_LRED));
  EXPECT_EQ(+vx::curcompany.calls[0].when, 0u);  // the buffer matches the disk
  EXPECT_EQ(+ondisk("Acme Tools").calls[0].when, 0u);
}

}  // namespace
}  // namespace vxtest
