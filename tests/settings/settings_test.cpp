// The settings block on disk: every byte read is written back, the stamps
// of a save, short and long files, and the bounded readers of its fields.
#include "settings/settingsheader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "dates/dates.h"
#include "platform/scripted.h"

namespace vx {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setplatform(&plat_);
    plat_.setclock(1988, 1, 23, 10 * 3600 + 30 * 60 + 4);
    ASSERT_NO_FATAL_FAILURE(tmp_.make("vxset"));
    dir_ = tmp_.path();
    path_ = (dir_ / "veldrix.hdr").string();
  }
  void TearDown() override {
    settingsclose();
    tmp_.remove();
  }
  void writefile(const std::vector<unsigned char>& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<unsigned char> readfile() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void openfile() {
    ASSERT_EQ(settingsopen(path_.c_str()), 1);
  }
  // A block in which every byte holds a pattern, with a valid version.
  static std::vector<unsigned char> patterned(size_t size) {
    std::vector<unsigned char> b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
    b[0] = 0x0B;
    b[1] = 0x11;
    return b;
  }
  ScriptedPlatform plat_;
  vxtest::TempDir tmp_;
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(SettingsFile, SaveWritesBackEveryByteReadButTheStampsAndTheEolZero) {
  auto before = patterned(kSettingsSize);
  writefile(before);
  openfile();
  ASSERT_EQ(settingsread(), 1);
  EXPECT_EQ(+settings.version, kSettingsVersion);
  ASSERT_EQ(settingssave(), 1);

  auto after = readfile();
  ASSERT_EQ(after.size(), before.size());
  // Taken after the save, so the comparison relies on the scripted clock standing still between
  // the two.
  const uint32_t stamp = datetimenow();
  uint32_t added, changed;
  // The stamps start at offsets 2 and 6, which are not multiples of 4, so they are copied out
  // rather than read through a uint32_t pointer.
  std::memcpy(&added, &after[2], 4);
  std::memcpy(&changed, &after[6], 4);
  EXPECT_EQ(changed, stamp);
  uint32_t oldadded;
  std::memcpy(&oldadded, &before[2], 4);
  // A zero here would be replaced by the save, and the check that added is kept would prove
  // nothing.
  ASSERT_NE(oldadded, 0u);
  EXPECT_EQ(added, oldadded) << "added was not 0 and must be kept";
  // The expected image is the input with only the bytes patched that a save may change: 6-9 here
  // and 14 below, where the pattern had 101.
  std::memcpy(&before[6], &stamp, 4);
  before[14] = 0;  // the end-of-line's terminating zero is set on every save
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "byte " << i;
}

// An added stamp of 0 means the block was never saved. The first save fills both stamps, in memory
// as well as on disk; later saves move only changed.
TEST_F(SettingsFile, FirstSaveSetsAddedAndChangedToTheClock) {
  SettingsHeader s;
  settingsdefaults(s);
  std::vector<unsigned char> b(kSettingsSize);
  std::memcpy(b.data(), &s, sizeof s);
  writefile(b);
  openfile();
  ASSERT_EQ(settingsread(), 1);
  EXPECT_EQ(+settings.added, 0u);
  ASSERT_EQ(settingssave(), 1);
  const uint32_t first = datetimenow();
  EXPECT_EQ(+settings.added, first);
  EXPECT_EQ(+settings.changed, first);

  plat_.advance(3600);
  ASSERT_EQ(settingssave(), 1);
  // Reading again replaces the block in memory, so the checks below see what reached the disk.
  ASSERT_EQ(settingsread(), 1);
  EXPECT_EQ(+settings.added, first);
  EXPECT_EQ(+settings.changed, datetimenow());
  EXPECT_GT(+settings.changed, first);
}

TEST_F(SettingsFile, ALongerFileKeepsItsTailAndAShorterOneIsRefused) {
  auto longer = patterned(kSettingsSize + 40);
  writefile(longer);
  openfile();
  ASSERT_EQ(settingsread(), 1);
  ASSERT_EQ(settingssave(), 1);
  auto after = readfile();
  // The save must overwrite the front of the file without truncating it: 600 bytes stay 600, and
  // the last 40 are untouched.
  ASSERT_EQ(after.size(), longer.size());
  for (size_t i = kSettingsSize; i < longer.size(); ++i) EXPECT_EQ(after[i], longer[i]) << i;
  settingsclose();

  // 559 bytes: the read fails and the block in memory stays as it was.
  writefile(patterned(kSettingsSize - 1));
  openfile();
  // The earlier read left a valid block in memory. Clearing it and planting version 1234 makes any
  // change by the failed read visible.
  std::memset(&settings, 0, sizeof settings);
  settings.version = 1234;
  EXPECT_EQ(settingsread(), 0);
  EXPECT_EQ(+settings.version, 1234);
}

TEST_F(SettingsFile, NothingToReadOrWriteWhenNoFileIsOpen) {
  settingsclose();
  EXPECT_EQ(settingsfile, -1);
  EXPECT_EQ(settingsread(), 0);
  EXPECT_EQ(settingssave(), 0);
}

TEST(SettingsDefaults, ANewInstallationsBlock) {
  SettingsHeader s;
  // Filling with 0xEE first exposes a byte that settingsdefaults leaves unset, since the zero
  // checks and the limit of 128 below would both fail on it.
  std::memset(&s, 0xEE, sizeof s);
  settingsdefaults(s);
  const auto* b = reinterpret_cast<const unsigned char*>(&s);
  EXPECT_EQ(b[0], 0x0B);
  EXPECT_EQ(b[1], 0x11);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(b[i], 0) << "stamp byte " << i;
  EXPECT_EQ(std::string(s.lineend), "\r\n");
  EXPECT_GE(+s.syncfreq, 1);
  EXPECT_LE(+s.syncfreq, 20);
  EXPECT_GE(s.lptport, 1);
  EXPECT_LE(s.lptport, 3);
  EXPECT_LT(s.modemport, 2) << "no modem until one is chosen";
  // Reserved bytes, the slots of codes M-O and the code names are zero.
  for (int off : {18, 19, 23, 367, 368}) EXPECT_EQ(b[off], 0) << off;
  for (int off = 171; off < 366; ++off) EXPECT_EQ(b[off], 0) << off;
  // Every printer code is a valid sequence of bytes 1-128.
  for (int i = 0; i < kPrinterCodes; ++i)
    for (uint8_t c : s.prcodes[i].code) EXPECT_LE(c, 128) << i;
}

// These tests need no file: they work on the global block, which is set back to the defaults each
// time because the tests overwrite its fields.
class SettingsFields : public ::testing::Test {
 protected:
  void SetUp() override { settingsdefaults(settings); }
};

TEST_F(SettingsFields, TextSlotsAreReadOnlyInsideTheirSlot) {
  // With no zero anywhere in the array, a reader that trusted the terminator would run on into the
  // next slot.
  std::memset(settings.codenames, 'x', sizeof settings.codenames);
  std::memset(settings.formnames, 'y', sizeof settings.formnames);
  EXPECT_EQ(codename(0), std::string(12, 'x'));
  EXPECT_EQ(codename(14), std::string(12, 'x'));
  EXPECT_EQ(codename(15), "");
  EXPECT_EQ(codename(-1), "");
  // Forms are numbered from 1 to 5, while codes count from 0 to 14; a number outside gives an
  // empty string.
  EXPECT_EQ(formname(1), std::string(30, 'y'));
  EXPECT_EQ(formname(5), std::string(30, 'y'));
  EXPECT_EQ(formname(0), "");
  EXPECT_EQ(formname(6), "");
  std::strcpy(settings.codenames[3], "Dealer");
  EXPECT_EQ(codename(3), "Dealer");
  std::memset(settings.defzip, '9', sizeof settings.defzip);  // the block's last field
  EXPECT_EQ(defaultzip(), std::string(10, '9'));
}

TEST_F(SettingsFields, PrinterCodeBytesStopAtZeroOrSix) {
  // Six nonzero bytes fill the code completely, so only the length limit can stop the reader.
  const uint8_t full[6] = {27, 69, 1, 2, 3, 128};
  std::memcpy(settings.prcodes[1].code, full, 6);
  std::memset(settings.prcodes[2].desc, 'z', sizeof settings.prcodes[2].desc);  // runs into its code
  EXPECT_EQ(printercodebytes(1), std::string("\x1b\x45\x01\x02\x03\x80", 6));
  std::memset(settings.prcodes[1].code, 0, 6);
  EXPECT_EQ(printercodebytes(1), "");
  settings.prcodes[1].code[0] = 27;
  settings.prcodes[1].code[1] = 69;
  EXPECT_EQ(printercodebytes(1), "\x1b\x45");
  EXPECT_EQ(printercodedesc(2), std::string(10, 'z'));
  EXPECT_EQ(printercodebytes(8), "");
}

TEST_F(SettingsFields, SetupIsSentOnlyWhenSetuponIsOne) {
  // The reader stops at the first zero, so four of the eight bytes are sent. The values 2 and 255
  // below show that setupon must equal 1, not merely be nonzero.
  const uint8_t codes[8] = {27, 64, 27, 48, 0, 0, 0, 0};
  std::memcpy(settings.setup, codes, 8);
  struct Case {
    uint8_t setupon;
    std::string want;
  } cases[] = {{1, "\x1b\x40\x1b\x30"}, {0, ""}, {2, ""}, {255, ""}};
  for (const auto& c : cases) {
    settings.setupon = c.setupon;
    EXPECT_EQ(settingssetup(), c.want) << int(c.setupon);
  }
  std::memset(settings.setup, 7, 8);  // no terminating zero: at most 7 bytes
  settings.setupon = 1;
  EXPECT_EQ(settingssetup(), std::string(7, '\x07'));
}

TEST_F(SettingsFields, EndOfLineOfSixteenOrMoreCharactersIsIgnored) {
  // The longer runs pass the end of the lineend field, so they are written through a pointer to
  // the whole block. Fifteen characters cover offsets 12-26, with the zero at 27.
  auto* block = reinterpret_cast<char*>(&settings);
  struct Case {
    int length;  // nonzero bytes from offset 12
    bool taken;
  } cases[] = {{1, true}, {2, true}, {15, true}, {16, false}, {40, false}};
  for (const auto& c : cases) {
    // The previous case overwrote the fields after the end-of-line, so each case starts from a
    // fresh block.
    settingsdefaults(settings);
    std::memset(block + 12, '\n', static_cast<size_t>(c.length));
    block[12 + c.length] = 0;
    // A refused end-of-line must leave the caller's string alone, which this marker text proves.
    std::string eol = "unchanged";
    EXPECT_EQ(settingseol(&eol), c.taken) << c.length;
    EXPECT_EQ(eol, c.taken ? std::string(static_cast<size_t>(c.length), '\n') : "unchanged");
  }
}

// The modem result is the stored value less 2, so 5 gives 3, and the stored values 0 and 1 come
// out negative, meaning no modem. The printer result is the stored port less 1.
TEST_F(SettingsFields, PortsForTheDialerAndThePrinter) {
  struct Case {
    uint8_t modemport;
    int modem;
  } modems[] = {{0, -2}, {1, -1}, {2, 0}, {5, 3}};
  for (const auto& c : modems) {
    settings.modemport = c.modemport;
    EXPECT_EQ(settingsmodem(), c.modem) << int(c.modemport);
  }
  settings.lptport = 2;
  EXPECT_EQ(settingsprinter(), 1);
  settings.margin = 12;
  EXPECT_EQ(settingsmargin(), 12);
}

}  // namespace
}  // namespace vx
