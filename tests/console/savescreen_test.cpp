// "screen.sav": what one capture appends, byte for byte, and its failures.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <ostream>
#include <string>

#include "common/faultfs.h"
#include "common/tempdir.h"
#include "console/linecodes.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "screen_fixture.h"

namespace vx {
namespace {

std::string readfile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kStars(80, '*');

// Puts the line-drawing codes (0x82-0x99, given without kLineFlag) at the
// cursor.
void putlines(int attr, std::initializer_list<int> codes) {
  for (int c : codes) ttyputc(attr, kLineFlag | c);
}

// The block one capture appends for the given 24 screen lines.
std::string block(const std::string lines[24]) {
  std::string b = kStars + "\n";
  for (int i = 0; i < 24; ++i) b += lines[i] + "\n";
  return b + kStars + std::string(8, '\n');
}

using SaveScreenTest = ConsoleTest;

TEST_F(SaveScreenTest, BlankScreenAdds193Bytes) {
  open();
  ttymove(7, 9);
  ttysavescreen();
  const std::string file = readfile("screen.sav");
  const std::string lines[24];
  EXPECT_EQ(file, block(lines));
  EXPECT_EQ(file.size(), 193u);
  EXPECT_EQ(errnum, 0);
  EXPECT_EQ(imagerow(24), "screen placed in screen.sav" + std::string(53, ' '));
  EXPECT_EQ(attrat(24, 1), colour(COL_LRED));
  EXPECT_EQ(attrat(24, 27), colour(COL_LRED));
  EXPECT_EQ(attrat(24, 28), colour(COL_CYAN));
  // The cursor is put back and the message is on the display.
  EXPECT_EQ(ttyrow(), 7);
  EXPECT_EQ(ttycol(), 9);
  EXPECT_EQ(sp.cursorrow(), 6);
  EXPECT_EQ(sp.cursorcol(), 8);
  EXPECT_EQ(sp.rowtext(23).substr(0, 27), "screen placed in screen.sav");
}

// A "screen.sav" that is a symbolic link, to a file outside the folder or
// to none yet, is never written through: the capture fails as any other
// open does, and the file behind the link is as it was.
TEST_F(SaveScreenTest, ALinkIsNotWrittenThrough) {
  vxtest::TempDir outside;
  ASSERT_NO_FATAL_FAILURE(outside.make("vxoutside"));
  const std::filesystem::path kept = outside.path() / "kept", none = outside.path() / "none";
  std::ofstream(kept, std::ios::binary) << "not yours\n";
  for (const std::filesystem::path& target : {kept, none}) {
    SCOPED_TRACE(target.filename().string());
    std::filesystem::remove("screen.sav");
    std::filesystem::create_symlink(target, "screen.sav");
    open();
    ttysavescreen();
    EXPECT_EQ(imagerow(24).substr(0, 17), "screen.sav: empty");
    EXPECT_NE(errnum, 0);
    EXPECT_TRUE(std::filesystem::is_symlink("screen.sav"));
  }
  EXPECT_EQ(readfile(kept.c_str()), "not yours\n");
  EXPECT_FALSE(std::filesystem::exists(none)) << "a file was made through the link";
}

struct FrameCase {
  const char* name;
  bool ibm;
  std::string frametop, framemid, framebottom, shades;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

const FrameCase kFrameCases[] = {
    {"IbmPrinter", true, "\xDA\xC4\xC2\xBF", "\xB3 \xC5\xB4", "\xC8\xCD\xCA\xBC", "\xB0\xB2"},
    {"AsciiPrinter", false, "+-++", "| ++", "+-++", "*x"},
};

class FrameTest : public ConsoleTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, KnownScreenByteForByte) {
  const FrameCase& tc = GetParam();
  ttysetoptions(true, false, false, tc.ibm);
  open();
  ttymove(1, 1);
  ttyputs(colour(COL_YELLOW), "Company Menu   ");  // trailing blanks cut
  ttymove(3, 5);
  putlines(colour(COL_LBLUE), {0x83, 0x88, 0x87, 0x82});
  ttymove(4, 5);
  putlines(colour(COL_LBLUE), {0x8C, ' ', 0x86, 0x89});
  ttymove(5, 5);
  putlines(colour(COL_LBLUE), {0x8F, 0x93, 0x96, 0x90});
  ttymove(12, 78);
  putlines(colour(COL_WHITE), {0x98, 0x99});
  // Text with letters whose bytes are those of line-drawing codes: kept as
  // the code page 437 text they are, for either printer.
  ttymove(7, 1);
  ttyputs(colour(COL_WHITE), "Caf\x82 Cr\x8Ame \x99");
  ttymove(24, 1);
  ttyputs(colour(COL_LRED), "old message");
  ttymove(25, 1);
  ttyputs(colour(COL_CYAN), "status line");  // row 25 is not saved
  // Drawn but not yet refreshed: the capture refreshes first.
  ttysavescreen();

  std::string lines[24];
  lines[0] = "Company Menu";
  lines[2] = "    " + tc.frametop;
  lines[3] = "    " + tc.framemid;
  lines[4] = "    " + tc.framebottom;
  lines[6] = "Caf\x82 Cr\x8Ame \x99";
  lines[11] = std::string(77, ' ') + tc.shades;
  lines[23] = "old message";  // row 24 as it was when the capture was taken
  EXPECT_EQ(readfile("screen.sav"), block(lines));
  // The screen keeps the internal codes.
  EXPECT_EQ(ttycell(3, 5) & 0xFF, 0x83);
}

INSTANTIATE_TEST_SUITE_P(Printers, FrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The way the operator reaches it: F2 at a prompt.  The key read draws the
// clock on row 25, which the capture leaves out; the prompt's key comes back
// and the cursor is where the prompt had it.
TEST_F(SaveScreenTest, F2AtAPromptAppendsTheScreenByteForByte) {
  ttysetoptions(true, false, false, false);
  open();
  ttymove(2, 3);
  ttyputs(colour(COL_YELLOW), "Find company");
  ttymove(6, 70);
  putlines(colour(COL_LBLUE), {0x8E, 0x93, 0x8D, ' ', ' '});
  ttymove(22, 1);
  ttyputs(colour(COL_LCYAN), "COMPANY:  Acme");
  sp.ext(60);
  sp.type("x");
  EXPECT_EQ(ttygetkey(), 'x');

  std::string lines[24];
  lines[1] = "  Find company";
  lines[5] = std::string(69, ' ') + "+-+";
  lines[21] = "COMPANY:  Acme";
  EXPECT_EQ(readfile("screen.sav"), block(lines));
  EXPECT_EQ(ttyrow(), 22);
  EXPECT_EQ(ttycol(), 15);
  EXPECT_EQ(imagerow(24).substr(0, 27), "screen placed in screen.sav");
}

TEST_F(SaveScreenTest, CapturesAppend) {
  open();
  ttymove(2, 3);
  ttyputs(colour(COL_CYAN), "first");
  ttysavescreen();
  ttymove(2, 3);
  ttyputs(colour(COL_CYAN), "second");
  ttysavescreen();
  std::string one[24], two[24];
  one[1] = "  first";
  two[1] = "  second";
  two[23] = "screen placed in screen.sav";  // the first capture's message
  EXPECT_EQ(readfile("screen.sav"), block(one) + block(two));
}

TEST_F(SaveScreenTest, NewFileIsReadWriteUnderUmask) {
  const mode_t old = umask(022);
  open();
  ttysavescreen();
  umask(old);
  struct stat st;
  ASSERT_EQ(stat("screen.sav", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SaveScreenTest, OpenFailureSaysEmpty) {
  ASSERT_TRUE(std::filesystem::create_directory("screen.sav"));
  open();
  ttymove(5, 5);
  ttyputs(colour(COL_WHITE), "kept");
  ttyrefresh();
  ttysavescreen();
  EXPECT_EQ(errnum, EISDIR);
  EXPECT_EQ(imagerow(24), "screen.sav: empty" + std::string(63, ' '));
  EXPECT_EQ(sp.rowtext(23).substr(0, 17), "screen.sav: empty");
  EXPECT_EQ(imagerow(5).substr(0, 8), "    kept");
  EXPECT_EQ(ttyrow(), 5);
  EXPECT_EQ(ttycol(), 9);
}

// (screen.sav is never written through a link, so the full disk is the
// fault layer's rather than a link to /dev/full.)
TEST_F(SaveScreenTest, FullDiskSaysEmpty) {
  PosixFileSys posix{false};
  FaultFileSys full{posix};
  setfilesys(&full);
  full.arm(Fault::DiskFull, 1);
  open();
  ttysavescreen();
  EXPECT_TRUE(full.fired());
  EXPECT_EQ(errnum, ERR_DISKFULL);
  EXPECT_EQ(imagerow(24).substr(0, 17), "screen.sav: empty");
  EXPECT_FALSE(std::filesystem::exists("screen.sav")) << "the file the capture made is taken back";
  // A later capture clears the error code first and succeeds again.
  full.disarm();
  ttysavescreen();
  EXPECT_EQ(errnum, 0);
  EXPECT_EQ(imagerow(24).substr(0, 27), "screen placed in screen.sav");
  setfilesys(nullptr);
}

}  // namespace
}  // namespace vx
