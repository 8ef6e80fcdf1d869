// The saved screens: the check, the discard question and printing the
// file through the output engine, on the scripted platform with the
// console open in a fresh working directory.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/tempdir.h"
#include "help/helpfixture.h"
#include "reports/savedscreens.h"
#include "reports/output.h"

namespace vxtest {
namespace {

std::string slurp(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SavedTest : public HelpTest {
 protected:
  // Rows 1-24 blank, then one F2.
  static void saveblank() {
    vx::ttyclear(vx::colour(vx::COL_CYAN));
    vx::ttymsg24(vx::colour(vx::COL_CYAN), "");
    vx::ttysavescreen();
  }
};

TEST_F(SavedTest, NoFileIsEmptyForBothAndLeavesAnEmptyFile) {
  for (auto entry : {vx::savedprint, vx::saveddiscard}) {
    std::filesystem::remove(vx::kSavedName);
    const int before = bells();
    EXPECT_TRUE(runscript([&] { entry(vx::colour(vx::COL_CYAN)); }));
    EXPECT_EQ(trimright(cellsrow(imagecells(), 24)), "screen.sav is empty");
    EXPECT_EQ(bells(), before + 1);
    ASSERT_TRUE(std::filesystem::exists(vx::kSavedName));
    EXPECT_EQ(std::filesystem::file_size(vx::kSavedName), 0u);
  }
  EXPECT_EQ(vx::savedcheck(), 0) << "an empty file is empty too";
}

TEST_F(SavedTest, OneSavedBlankScreenHas193Characters) {
  saveblank();
  replies = {{"n\r"}};
  EXPECT_TRUE(runscript([] { vx::saveddiscard(vx::colour(vx::COL_CYAN)); })) << "no returns at once";
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].text(1).find("DISCARD SAVED SCREENS"), std::string::npos);
  EXPECT_EQ(trimright(shots[0].text(3)), "screen.sav has 193 characters");
  EXPECT_EQ(trimright(shots[0].text(5)).rfind("discard the saved screens in screen.sav?", 0), 0u);
}

// A "screen.sav" that is a symbolic link is neither printed nor discarded:
// what it leads to stays unread and untouched, and so does the link.
TEST_F(SavedTest, ALinkIsNeitherPrintedNorDiscarded) {
  vxtest::TempDir outside;
  ASSERT_NO_FATAL_FAILURE(outside.make("vxoutside"));
  const std::filesystem::path secret = outside.path() / "secret";
  std::ofstream(secret, std::ios::binary) << "private text\n";
  std::filesystem::create_symlink(secret, vx::kSavedName);
  for (auto entry : {vx::savedprint, vx::saveddiscard}) {
    const int before = bells();
    EXPECT_TRUE(runscript([&] { entry(vx::colour(vx::COL_CYAN)); }));
    EXPECT_EQ(trimright(cellsrow(imagecells(), 24)), "screen.sav is a link: not reading through it");
    EXPECT_EQ(bells(), before + 1);
    EXPECT_TRUE(std::filesystem::is_symlink(vx::kSavedName));
  }
  EXPECT_EQ(slurp(secret.c_str()), "private text\n");
}

class SavedKeep : public SavedTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedKeep, AnythingButYesKeepsTheFile) {
  saveblank();
  saveblank();
  const std::string before = slurp(vx::kSavedName);
  ASSERT_EQ(before.size(), 2u * 193);
  replies = {{GetParam()}};
  runscript([] { vx::saveddiscard(vx::colour(vx::COL_CYAN)); });
  EXPECT_EQ(slurp(vx::kSavedName), before);
  EXPECT_EQ(trimright(cellsrow(imagecells(), 7)), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, SavedKeep, ::testing::Values("n\r", "0\r", "\x1b"));

TEST_F(SavedTest, YesDeletesTheFile) {
  saveblank();
  replies = {{"y\r"}};
  EXPECT_FALSE(runscript([] { vx::saveddiscard(vx::colour(vx::COL_CYAN)); }));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(trimright(shots[1].text(7)), "screen.sav cleared");
  EXPECT_EQ(trimright(shots[1].text(9)).rfind("Press any key - ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(vx::kSavedName));
}

// A capture file the engine makes is a text file with CR LF line ends.
// The two blocks are 66 lines: a full page of 60, whose padding to the
// form's 66 takes the place of the empty lines that follow, and the rest,
// empty lines at the top of a page, dropped; so the text comes out as it
// went in.
TEST_F(SavedTest, PrintingToACaptureFileReproducesTheText) {
  vx::emitseteol("\n");
  pattern();
  vx::ttysavescreen();
  saveblank();
  const std::string text = slurp(vx::kSavedName);
  replies = {{"c\r"}, {"cap.txt\r"}, {" "}};
  runscript([] { vx::savedprint(vx::colour(vx::COL_CYAN)); });
  std::string got = slurp("cap.txt");
  for (size_t at; (at = got.find("\r\n")) != std::string::npos;) got.replace(at, 2, "\n");
  EXPECT_EQ(got, text);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[2].text(9).rfind("Printing screen.sav now - ", 0), 0u);
  EXPECT_EQ(trimright(shots[2].text(23)).rfind("Finished.  Press any key - ", 0), 0u);
  EXPECT_EQ(slurp(vx::kSavedName), text) << "printing changes nothing";
}

// Printed to a spooler the saved screens are one job, handed over before
// "Finished." is said, and a job the spooler refused is said then.
TEST_F(SavedTest, PrintingToASpoolerIsOneJobSaidBeforeTheEnd) {
  vx::emitseteol("\n");
  pattern();
  vx::ttysavescreen();
  const std::string text = slurp(vx::kSavedName);
  p.setprinterspools(0, true);
  for (const char* reason : {"", "lp: Error - no default destination available"}) {
    SCOPED_TRACE(reason);
    shots.clear();
    p.setprinterjobresult(0, reason);
    replies = {{"p\r"}, {" "}};
    runscript([] { vx::savedprint(vx::colour(vx::COL_CYAN)); });
    ASSERT_GE(shots.size(), 2u);
    const Shot& end = shots.back();
    EXPECT_EQ(trimright(end.text(23)).rfind("Finished.  Press any key - ", 0), 0u);
    EXPECT_EQ(trimright(end.text(24)), reason[0] == 0 ? "" : std::string("printer error - ") + reason);
  }
  ASSERT_EQ(p.printerjobs(0).size(), 2u);
  // The screens' lines without their trailing blanks, pages ended by form
  // feeds instead of padding.
  const std::string job = p.printerjobs(0)[0];
  EXPECT_EQ(job.find("  \n"), std::string::npos);
  EXPECT_NE(job.find('\f'), std::string::npos);
  std::string lines = job;
  for (size_t at; (at = lines.find('\f')) != std::string::npos;) lines.erase(at, 1);
  EXPECT_NE(text.find(lines.substr(0, 40)), std::string::npos);
  EXPECT_EQ(p.printerjobs(0)[1], job);
}

}  // namespace
}  // namespace vxtest
