// Whole-program runs of the system and printer parameter pages (the
// miscellaneous menu, main menu item 6): every field changed and saved and
// the settings file read back byte for byte, the no answer, the screen type
// switched at once, the byte rules of the printer codes, and the values in
// force after the save and after the next start.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "console/colours.h"
#include "dates/dates.h"
#include "program/programfixture.h"
#include "reports/output.h"
#include "settings/settingsheader.h"

namespace vxtest {
namespace {

constexpr const char* kSystemPage = "6\r2\r";
constexpr const char* kPrinterPage = "6\r1\r";

// A block whose reserved bytes, unused code slots and end-of-line bytes 14
// and 15 carry patterns, first saved on 1 January 1987.
vx::SettingsHeader patterned() {
  vx::SettingsHeader s = ProgramTest::defaults();
  auto* b = reinterpret_cast<uint8_t*>(&s);
  b[14] = 0x55;  // the end of line's terminating zero: 0 after any save
  b[15] = 0xA1;
  b[18] = 0xA2;
  b[19] = 0xA3;
  b[23] = 0xA4;
  b[367] = 0xA5;
  b[368] = 0xA6;
  for (int slot = 12; slot < 15; ++slot)
    for (int i = 0; i < 13; ++i) s.codenames[slot][i] = static_cast<char>(0xB0 + slot + i);
  std::strcpy(s.codenames[0], "Agents");
  std::strcpy(s.defcity, "Boston");
  std::strcpy(s.defstate, "MA");
  std::strcpy(s.formnames[0], "Welcome");
  s.setup[0] = 27;
  s.setup[1] = 64;
  const uint32_t first = static_cast<uint32_t>(vx::datemake(87, 1, 1)) << 16 | (8 * 3600 / 2);
  s.added = first;
  s.changed = first;
  return s;
}

uint32_t nowstamp(vx::ScriptedPlatform& p) {
  const vx::LocalTime t = p.now();
  return static_cast<uint32_t>(vx::datemake(t.year - 1900, t.month, t.day)) << 16 |
         static_cast<uint32_t>(t.seconds / 2);
}

// The differences between two blocks as "offset: want got" lines.
std::string diff(const std::string& want, const std::string& got) {
  std::string out;
  for (size_t i = 0; i < want.size() && i < got.size(); ++i)
    if (want[i] != got[i])
      out += std::to_string(i) + ": " + std::to_string(uint8_t(want[i])) + " " +
             std::to_string(uint8_t(got[i])) + "\n";
  return out;
}

TEST_F(ProgramTest, SystemPageSavesEveryFieldAndNothingElse) {
  const vx::SettingsHeader s = patterned();
  install(0, &s);
  keys({kPastIntro, kSystemPage});
  // Fields 1 to 14 in order, then ESC at field 1 and yes.
  then({"n\r", "7\r", "m\r", "y\r", "3\r", "p\r", "Albuquerque\r", "nm\r", "87101\r",
        "Form One\r", "Form Two\r", "Form Three\r", "Form Four\r",
        "Twenty characters ok\r", "\x1b"});
  then({"y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  const Shot& page = shots[1];  // at the save question
  EXPECT_NE(page.trimmed(1).find("SYSTEM PARAMETER MENU"), std::string::npos);
  auto at = [&](int r, int c, int n) { return page.row(r).substr(c - 1, n); };
  EXPECT_EQ(at(4, 1, 22), "error bells:       off");
  EXPECT_EQ(at(4, 41, 17), "sync frequency: 7");
  EXPECT_EQ(at(6, 1, 23), "screen type:       mono");
  EXPECT_EQ(at(6, 41, 19), "snow on screen? yes");
  EXPECT_EQ(at(8, 1, 24), "modem port number: COM3:");
  EXPECT_EQ(at(8, 41, 21), "dialing method: pulse");
  EXPECT_EQ(page.trimmed(10), "default city:      Albuquerque");
  EXPECT_EQ(at(12, 1, 29), "default state:     New Mexico");
  EXPECT_EQ(at(12, 41, 21), "default zip:    87101");
  EXPECT_EQ(page.trimmed(18), "form 5 name:       Twenty characters ok");
  EXPECT_EQ(page.trimmed(23).rfind("save changes?  ", 0), 0u);

  vx::SettingsHeader want = s;
  want.bells = 0;
  want.syncfreq = 7;
  want.mono = 1;
  want.snow = 1;
  want.modemport = 4;
  want.tone = 0;
  std::strcpy(want.defcity, "Albuquerque");
  std::memcpy(want.defstate, "NM", 3);
  std::strcpy(want.defzip, "87101");
  const char* forms[] = {"Form One", "Form Two", "Form Three", "Form Four", "Twenty characters ok"};
  for (int i = 0; i < 5; ++i) {
    std::memset(want.formnames[i], 0, sizeof want.formnames[i]);
    std::strcpy(want.formnames[i], forms[i]);
  }
  want.lineend[2] = 0;
  want.changed = nowstamp(p);
  const std::string got = readfile("veldrix.hdr");
  EXPECT_EQ(got.size(), 560u);
  EXPECT_EQ(got, bytesof(want)) << diff(bytesof(want), got);
  // In force at once: the in-memory block the pages read.
  EXPECT_EQ(vx::settings.syncfreq, 7);
  EXPECT_EQ(vx::settingsmodem(), 2) << "com3 is serial port number 2";
}

// Values a settings file holds outside the pages' ranges are read as the
// defaults the program works with: each page shows those, and a save of
// another field writes them, not the stray values.
struct StrayCase {
  const char* name;
  const char* page;
  const char* other;  // typed into field 1 before ESC
  void (*stray)(vx::SettingsHeader&);
  int row, col;
  const char* shown;
  void (*inforce)(vx::SettingsHeader&);
  friend void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }
};

class StrayValues : public ProgramTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayValues, ThePageShowsAndSavesTheValueInForce) {
  const StrayCase& c = GetParam();
  vx::SettingsHeader s = patterned();
  c.stray(s);
  install(0, &s);
  keys({kPastIntro, c.page});
  then({c.other, "\x1b"});
  then({"y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].row(c.row).substr(size_t(c.col - 1), std::strlen(c.shown)), c.shown);
  vx::SettingsHeader saved = readsettings();
  vx::SettingsHeader want = saved;
  c.inforce(want);
  EXPECT_EQ(bytesof(saved), bytesof(want)) << diff(bytesof(want), bytesof(saved));
  EXPECT_EQ(bytesof(vx::settings), bytesof(saved)) << "the block in memory is the one saved";
}

INSTANTIATE_TEST_SUITE_P(
    Params, StrayValues,
    ::testing::Values(
        StrayCase{"syncfreq30000", kSystemPage, "n\r", [](vx::SettingsHeader& h) { h.syncfreq = 30000; }, 4, 41,
                  "sync frequency: 5 ", [](vx::SettingsHeader& h) { h.syncfreq = 5; }},
        StrayCase{"modemport9", kSystemPage, "n\r", [](vx::SettingsHeader& h) { h.modemport = 9; }, 8, 1,
                  "modem port number: none ", [](vx::SettingsHeader& h) { h.modemport = 1; }},
        StrayCase{"margin99", kPrinterPage, "2\r", [](vx::SettingsHeader& h) { h.margin = 99; }, 6, 1,
                  "line margin:           0 ", [](vx::SettingsHeader& h) { h.margin = 0; }}),
    [](const ::testing::TestParamInfo<StrayCase>& i) { return std::string(i.param.name); });

TEST_F(ProgramTest, SystemPageNoKeepsTheFileButTheBellChoiceUntilRestart) {
  const vx::SettingsHeader s = patterned();
  install(0, &s);
  const std::string before = readfile("veldrix.hdr");
  // Bells off, ESC, no; then a wrong menu choice, which sounds the bell
  // only when bells are on.
  keys({kPastIntro, kSystemPage, "n\r", "\x1b", "n\r", "\x1b", "9\r"});
  EXPECT_FALSE(run());
  EXPECT_EQ(readfile("veldrix.hdr"), before) << "no leaves the file as it was";
  EXPECT_EQ(errorbells(p), 0) << "the bells stay off though not saved";

  // The next start reads the file: bells on again.
  vx::btAbandonAll();
  vx::settingsclose();
  keys({kPastIntro, "9\r"});
  EXPECT_FALSE(run());
  EXPECT_EQ(errorbells(p), 1);
}

TEST_F(ProgramTest, SystemPageEscWithoutChangesAsksNothing) {
  install(0, nullptr);
  const std::string before = readfile("veldrix.hdr");
  keys({kPastIntro, kSystemPage, "\x1b"});
  EXPECT_FALSE(run());
  EXPECT_NE(trimmed(1).find("MISCELLANEOUS MENU"), std::string::npos) << trimmed(1);
  EXPECT_EQ(readfile("veldrix.hdr"), before);
}

TEST_F(ProgramTest, ColourToMonoRedrawsEverythingInMonochrome) {
  install(0, nullptr);
  keys({kPastIntro, kSystemPage, "\r\r"});
  then({"m\r", "\x1b", "y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  // Before: the key bar in the colour scheme's reverse (0x30).
  EXPECT_EQ(shots[0].attr(25, 20), 0x30);
  // After the save, back at the miscellaneous menu: every cell of the
  // screen, key bar and clock included, is in a monochrome attribute.
  const std::set<int> mono = {0x01, 0x07, 0x0F, 0x70};
  std::set<int> seen;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const int a = attr(r, c);
      seen.insert(a);
      EXPECT_TRUE(mono.count(a)) << "row " << r << " col " << c << " attr " << a;
      if (!mono.count(a)) return;
    }
  EXPECT_EQ(attr(25, 20), 0x70) << "the key bar was drawn again";
  EXPECT_EQ(trimmed(25).substr(12, 10), "ESC - Exit");
  EXPECT_EQ(readsettings().mono, 1);
}

TEST_F(ProgramTest, PrinterPageSavesEveryFieldAndPutsThemIntoForce) {
  const vx::SettingsHeader s = patterned();
  install(0, &s);
  keys({kPastIntro, kPrinterPage});
  // Port, end of line, margin, IBM, setup; setup bytes 5 6 0 (the rest
  // ask nothing); code 0: description and bytes 27 45 49 0; ESC at code 1.
  then({"2\r", "4\r", "5\r", "y\r", "y\r", "5\r", "6\r", "0\r", "Uline\r", "27\r", "45\r",
        "49\r", "0\r", "\x1b"});
  then({"y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  const Shot& page = shots[1];
  EXPECT_EQ(page.row(4).substr(0, 28), "printer port:          LPT2:");
  EXPECT_EQ(page.row(4).substr(40, 28), "printer end-of-line:   cr/nl");
  EXPECT_EQ(page.trimmed(6), "line margin:           5");
  EXPECT_EQ(page.trimmed(8), "IBM compatible?        yes");
  EXPECT_EQ(page.trimmed(12), "printer setup codes   [  5] [  6] [   ] [   ] [   ] [   ] [   ]");
  EXPECT_EQ(page.trimmed(14), "printer code 0:      Uline        [ 27] [ 45] [ 49] [   ] [   ] [   ]");
  EXPECT_EQ(page.trimmed(15), "printer code 1:      Bold off     [ 27] [ 70] [   ] [   ] [   ] [   ]");

  vx::SettingsHeader want = s;
  want.lptport = 2;
  want.lineend[0] = '\r';
  want.lineend[1] = '\n';
  want.lineend[2] = 0;  // byte 15 keeps its pattern
  want.margin = 5;
  want.ibmprinter = 1;
  want.setupon = 1;
  const uint8_t setup[8] = {5, 6, 0, 0, 0, 0, 0, 0};
  std::memcpy(want.setup, setup, 8);
  std::memset(want.prcodes[0].desc, 0, sizeof want.prcodes[0].desc);
  std::strcpy(want.prcodes[0].desc, "Uline");
  const uint8_t code[6] = {27, 45, 49, 0, 0, 0};
  std::memcpy(want.prcodes[0].code, code, 6);
  want.changed = nowstamp(p);
  const std::string got = readfile("veldrix.hdr");
  EXPECT_EQ(got, bytesof(want)) << diff(bytesof(want), got);
  // The output engine has them at once.
  EXPECT_EQ(vx::emitprinter, 1);
  EXPECT_STREQ(vx::output.eol, "\r\n");
  EXPECT_STREQ(vx::output.setup, "\x05\x06");
  EXPECT_EQ(vx::output.marginlen, 5);
}

// The byte rules of the setup codes: what is typed from setup byte 1 on,
// the bytes stored, and the question the cursor reaches next.
struct ByteCase {
  const char* name;
  std::vector<uint8_t> before;  // setup bytes in the file
  std::vector<const char*> typed;
  std::vector<uint8_t> after;   // 8 bytes
  const char* next;             // row 23 after the typing
  const char* row24;            // "" for nothing
};

class PrinterBytes : public ProgramTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(PrinterBytes, ZeroEndsTheSequenceAndLaterBytesAreNotAsked) {
  const ByteCase& c = GetParam();
  vx::SettingsHeader s = defaults();
  std::memset(s.setup, 0, sizeof s.setup);
  for (size_t i = 0; i < c.before.size(); ++i) s.setup[i] = c.before[i];
  install(0, &s);
  // Past fields 1-5 with Enter (nothing typed) to setup byte 1.
  std::string typed;
  for (const char* t : c.typed) typed += t;
  keys({kPastIntro, kPrinterPage, "\r\r\r\r\r", typed.c_str()});
  then({"\x1b"});
  then({"y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(23).rfind(c.next, 0), 0u) << shots[0].trimmed(23);
  EXPECT_NE(shots[0].trimmed(24).find(c.row24), std::string::npos) << shots[0].trimmed(24);
  const vx::SettingsHeader got = readsettings();
  EXPECT_EQ(std::vector<uint8_t>(got.setup, got.setup + 8), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterBytes,
    ::testing::Values(
        ByteCase{"TwentySevenSixtyFourZero", {}, {"27\r", "64\r", "0\r"},
                 {27, 64, 0, 0, 0, 0, 0, 0}, "print code description 0:  ", ""},
        ByteCase{"ZeroInByteOneClearsAll", {27, 64, 1, 2, 3}, {"0\r"},
                 {0, 0, 0, 0, 0, 0, 0, 0}, "print code description 0:  ", ""},
        ByteCase{"ZeroInTheMiddleClearsTheRest", {1, 2, 3, 4, 5, 6, 7}, {"\r", "\r", "0\r"},
                 {1, 2, 0, 0, 0, 0, 0, 0}, "print code description 0:  ", ""},
        ByteCase{"OneHundredTwentyNineIsRefused", {}, {"129\r"}, {0, 0, 0, 0, 0, 0, 0, 0},
                 "print code 0:  ", "enter 0 to 128"},
        ByteCase{"OneHundredTwentyEightIsTaken", {}, {"128\r"}, {128, 0, 0, 0, 0, 0, 0, 0},
                 "print code 1:  ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxtest
