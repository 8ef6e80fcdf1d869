// Whole-program runs of the codes screen (main menu item 3): naming the
// codes, saving or throwing away the change, and what reaches the settings
// file.
#include <fcntl.h>
#include <unistd.h>

#include "dates/dates.h"
#include "program/programfixture.h"
#include "settings/settingsheader.h"

namespace vxtest {
namespace {

constexpr const char* kCodesScreen = "3\r";

// A settings block in which every byte the system does not use carries a
// pattern, and which was first saved on 1 January 1987.
vx::SettingsHeader patterned() {
  vx::SettingsHeader s = ProgramTest::defaults();
  auto* b = reinterpret_cast<uint8_t*>(&s);
  b[15] = 0xA1;  // after lineend's terminating zero
  b[18] = 0xA2;
  b[19] = 0xA3;
  b[23] = 0xA4;
  b[367] = 0xA5;
  b[368] = 0xA6;
  for (int slot = 12; slot < 15; ++slot)  // codes M, N and O
    for (int i = 0; i < 13; ++i) s.codenames[slot][i] = static_cast<char>(0xB0 + slot + i);
  std::strcpy(s.codenames[1], "Buyers");
  std::strcpy(s.codenames[3], "Dealers");
  const uint32_t first = static_cast<uint32_t>(vx::datemake(87, 1, 1)) << 16 | (8 * 3600 / 2);
  s.added = first;
  s.changed = first;
  return s;
}

// Bytes 2-9 are the two stamps.
std::string withoutstamps(std::string b) {
  b.replace(2, 8, 8, '\0');
  return b;
}

uint32_t nowstamp(vx::ScriptedPlatform& p) {
  const vx::LocalTime t = p.now();
  return static_cast<uint32_t>(vx::datemake(t.year - 1900, t.month, t.day)) << 16 |
         static_cast<uint32_t>(t.seconds / 2);
}

TEST_F(ProgramTest, CodesScreenShowsNamesStampAndEditsCodeA) {
  vx::SettingsHeader s = patterned();
  std::memset(s.codenames[11], 'L', 12);  // a full 12-character name for L
  install(0, &s);
  keys({kPastIntro, kCodesScreen});
  EXPECT_FALSE(run());
  EXPECT_EQ(at(1, 1, 10), "CODES MENU");
  EXPECT_EQ(trimmed(2), "ADDED ON 01 JAN 87 at 08:00am");
  EXPECT_EQ(trimmed(4), "CODE A :");
  EXPECT_EQ(trimmed(5), "CODE B :     Buyers");
  EXPECT_EQ(trimmed(7), "CODE D :     Dealers");
  EXPECT_EQ(trimmed(15), "CODE L :     LLLLLLLLLLLL");  // shown whole
  EXPECT_EQ(attr(5, 14), vx::colour(vx::COL_WHITE));
  EXPECT_EQ(trimmed(22), "code A:            .");
  // The field of code A is highlighted (an empty name: two cells).
  EXPECT_EQ(attr(4, 14), 0x70);
  EXPECT_EQ(attr(4, 15), 0x70);
  EXPECT_EQ(attr(4, 16), vx::colour(vx::COL_GREY));
}

TEST_F(ProgramTest, CodesScreenLeftWithoutTypingWritesNothing) {
  vx::SettingsHeader s = patterned();
  install(0, &s);
  const std::string before = readfile("veldrix.hdr");
  keys({kPastIntro, kCodesScreen, "\r", {kDown}, "\x1b"});
  EXPECT_FALSE(run());
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(readfile("veldrix.hdr"), before);
}

// A change kept with y, or thrown away with n: either way the whole block is
// written with new stamps, and every byte the screen does not own comes back
// as it was, also past the 560 bytes of the block.
struct SaveCase {
  const char* answer;
  bool kept;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.answer[0]; }


class CodesSave : public ProgramTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CodesSave, WritesTheWholeBlockKeepingEveryOtherByte) {
  const vx::SettingsHeader s = patterned();
  install(0, &s);
  writefile("veldrix.hdr", bytesof(s) + "tail kept");
  keys({kPastIntro, kCodesScreen, "Agents\r", "\x1b"});
  then({GetParam().answer});
  then({kCodesScreen});  // visit the screen again
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(22), "save changes?   .");
  EXPECT_EQ(shots[1].row(1).substr(0, 9), "MAIN MENU");

  const std::string after = readfile("veldrix.hdr");
  ASSERT_EQ(after.size(), 560u + 9);
  EXPECT_EQ(after.substr(560), "tail kept");
  vx::SettingsHeader want = s;
  if (GetParam().kept) std::strcpy(want.codenames[0], "Agents");
  EXPECT_EQ(withoutstamps(after.substr(0, 560)), withoutstamps(bytesof(want)));

  const vx::SettingsHeader saved = readsettings();
  // (the packed fields are copied out before they are compared)
  const uint32_t added = saved.added, changed = saved.changed, first = s.added;
  EXPECT_EQ(added, first);  // set once, at the first save
  EXPECT_GT(changed, first);
  EXPECT_LE(changed, nowstamp(p));
  EXPECT_EQ(changed >> 16, vx::datemake(87, 1, 5));
  // The new visit shows the new stamp, and the names as saved.
  EXPECT_EQ(trimmed(2), "LAST CHANGED ON 05 JAN 87 at 09:00am");
  EXPECT_EQ(trimmed(4), GetParam().kept ? "CODE A :     Agents" : "CODE A :");
}

INSTANTIATE_TEST_SUITE_P(Answers, CodesSave,
                         ::testing::Values(SaveCase{"y\r", true}, SaveCase{"n\r", false}),
                         [](const auto& info) { return std::string(info.param.kept ? "yes" : "no"); });

TEST_F(ProgramTest, CodesFirstSaveSetsBothStamps) {
  install();  // a fresh installation: never saved
  keys({kPastIntro, kCodesScreen, "Agents\r", "\x1b", "y\r", kCodesScreen});
  EXPECT_FALSE(run());
  const vx::SettingsHeader saved = readsettings();
  const uint32_t added = saved.added, changed = saved.changed;
  EXPECT_NE(added, 0u);
  EXPECT_EQ(added, changed);
  EXPECT_EQ(trimmed(2), "ADDED ON 05 JAN 87 at 09:00am");
}

TEST_F(ProgramTest, CodesEscAtTheSaveQuestionGoesBackToTheSameCode) {
  vx::SettingsHeader s = patterned();
  install(0, &s);
  keys({kPastIntro, kCodesScreen, "Agents\r", "Bankers\r", "\x1b"});
  then({"\x1b"});  // at "save changes?": back to the names, at code C
  then({"Clients\r", "\x1b", "y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(22), "save changes?   .");
  EXPECT_EQ(shots[1].trimmed(22).substr(0, 8), "code C: ");
  const vx::SettingsHeader saved = readsettings();
  EXPECT_STREQ(saved.codenames[0], "Agents");
  EXPECT_STREQ(saved.codenames[1], "Bankers");
  EXPECT_STREQ(saved.codenames[2], "Clients");
  EXPECT_STREQ(saved.codenames[3], "Dealers");
}

TEST_F(ProgramTest, CodesArrowKeysMoveAndWrapBlanksClearAName) {
  vx::SettingsHeader s = patterned();
  install(0, &s);
  keys({kPastIntro, kCodesScreen, {kUp}});          // from A up to L
  then({{kDown}, {kDown}});                          // L -> A -> B
  then({"   \r", "\x1b", "y\r"});                    // blanks: B loses its name
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed(22).substr(0, 8), "code L: ");
  EXPECT_EQ(shots[0].attr(15, 14), 0x70);
  EXPECT_EQ(shots[0].attr(4, 14), vx::colour(vx::COL_WHITE));  // A given back
  EXPECT_EQ(shots[1].trimmed(22).substr(0, 8), "code B: ");
  // Buyers is six characters: the highlight covers exactly them.
  EXPECT_EQ(shots[1].attr(5, 19), 0x70);
  EXPECT_EQ(shots[1].attr(5, 20), vx::colour(vx::COL_GREY));
  EXPECT_STREQ(readsettings().codenames[1], "");
}

TEST_F(ProgramTest, CodesNameRetypedTakesAtMostElevenCharacters) {
  install();
  keys({kPastIntro, kCodesScreen, "ABCDEFGHIJKL"});
  then({"\r", "\x1b", "y\r"});
  EXPECT_FALSE(run());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed(24), "end of input line");
  EXPECT_STREQ(readsettings().codenames[0], "ABCDEFGHIJK");
}

TEST_F(ProgramTest, CodesSaveThatFailsIsSaidOnRowTwentyFour) {
  vx::SettingsHeader s = patterned();
  install(0, &s);
  const std::string before = readfile("veldrix.hdr");
  keys({kPastIntro, kCodesScreen});
  then({"Agents\r", "\x1b", "y\r"}, [] {
    // Where the new file must go there is a folder that cannot be
    // removed, so no new file can be made.
    std::filesystem::create_directories("veldrix.hdr.new/in the way");
  });
  EXPECT_FALSE(run());
  EXPECT_EQ(at(1, 1, 9), "MAIN MENU");
  EXPECT_EQ(trimmed(24).rfind("codes not saved - ", 0), 0u) << trimmed(24);
  EXPECT_GT(trimmed(24).size(), std::string("codes not saved - ").size());
  EXPECT_EQ(readfile("veldrix.hdr"), before);
}

}  // namespace
}  // namespace vxtest
