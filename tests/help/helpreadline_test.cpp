// The help file's line reader over a file bigger than its read buffer:
// lines and 80-character pieces read from any offset come out the same as
// a plain reading of the bytes, across block edges, at the end of the file
// and after a failed read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/faultfs.h"
#include "common/tempdir.h"
#include "help/help.h"
#include "help/helpfile.h"
#include "platform/fileio.h"

namespace vx {
namespace {

// What helpreadline gives from offset on, read straight from the bytes:
// pieces of at most 80 characters, a line feed ending a line (and dropped),
// a last line without one kept.
std::vector<std::string> expectedlines(const std::string& bytes, size_t offset) {
  std::vector<std::string> out;
  size_t p = offset;
  while (p < bytes.size()) {
    std::string piece;
    while (p < bytes.size() && piece.size() < size_t(kHelpReadMax)) {
      const char c = bytes[p++];
      if (c == '\n') break;
      piece.push_back(c);
    }
    out.push_back(piece);
  }
  return out;
}

std::vector<std::string> readlines() {
  std::vector<std::string> out;
  char line[kHelpReadMax + 1];
  for (int len; (len = helpreadline(line)) >= 0;) {
    EXPECT_EQ(size_t(len), std::string(line).size());
    out.emplace_back(line, size_t(len));
  }
  return out;
}

class HelpReader : public ::testing::Test {
 protected:
  vxtest::TempWorkDir tmp;
  std::string bytes;
  PosixFileSys posix;
  FaultFileSys faulty{posix};

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp.enter("vxhelpread"));
    // Lines of 0 to 200 characters, some with a CR before the LF, enough
    // of them to fill several read blocks; the last one has no line feed.
    for (int i = 0; bytes.size() < 13000; ++i) {
      bytes += std::string(size_t(i * 37 % 201), char('a' + i % 26));
      bytes += i % 3 == 0 ? "\r\n" : "\n";
    }
    bytes += "last line";
    std::ofstream("test.hlp", std::ios::binary) << bytes;
  }
  void TearDown() override {
    helpclose();
    setfilesys(nullptr);
    tmp.leave();
  }
};

TEST_F(HelpReader, PiecesFromAnyOffsetMatchTheBytes) {
  ASSERT_EQ(helpopen("test.hlp"), 1);
  for (size_t offset : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097),
                        size_t(8191), bytes.size() - 9, bytes.size() - 1}) {
    SCOPED_TRACE(offset);
    ASSERT_TRUE(helpseek(uint32_t(offset)));
    EXPECT_EQ(readlines(), expectedlines(bytes, offset));
  }
  // Going back to an offset already read gives the same lines again.
  ASSERT_TRUE(helpseek(100));
  EXPECT_EQ(readlines(), expectedlines(bytes, 100));
}

TEST_F(HelpReader, AtOrPastTheEndThereIsNoLine) {
  ASSERT_EQ(helpopen("test.hlp"), 1);
  char line[kHelpReadMax + 1];
  for (uint32_t offset : {uint32_t(bytes.size()), uint32_t(bytes.size() + 5000)}) {
    ASSERT_TRUE(helpseek(offset));
    EXPECT_EQ(helpreadline(line), -1);
  }
  helpclose();
  EXPECT_FALSE(helpseek(0));
  EXPECT_EQ(helpreadline(line), -1);
}

// A failed read is the end of the file for the piece being read (a text
// the viewer is showing ends there when the piece is empty); the next call
// reads on.
TEST_F(HelpReader, AFailedReadEndsThePieceBeingRead) {
  setfilesys(&faulty);
  ASSERT_EQ(helpopen("test.hlp"), 1);
  ASSERT_TRUE(helpseek(0));
  faulty.arm(Fault::ReadError, 2);  // the read of the second block fails once
  const std::vector<std::string> got = readlines();
  EXPECT_TRUE(faulty.fired());
  std::vector<std::string> want = expectedlines(bytes.substr(0, 4096), 0);
  for (const std::string& l : expectedlines(bytes, 4096)) want.push_back(l);
  EXPECT_EQ(got, want);

  // At the start of a piece a failed read gives no line at all.
  size_t lf = bytes.find('\n', 5000) + 1;
  ASSERT_TRUE(helpseek(uint32_t(lf)));
  faulty.arm(Fault::ReadError, 1);
  char line[kHelpReadMax + 1];
  EXPECT_EQ(helpreadline(line), -1);
  faulty.disarm();
  EXPECT_EQ(readlines(), expectedlines(bytes, lf)) << "read again once the fault is gone";
}

TEST_F(HelpReader, AFailedOpenLeavesNoFileOpen) {
  setfilesys(&faulty);
  ASSERT_EQ(helpopen("test.hlp"), 1);
  faulty.arm(Fault::OpenError, 1);
  EXPECT_EQ(helpopen("test.hlp"), 0) << "the file open before is closed first";
  EXPECT_FALSE(helpisopen());
}

}  // namespace
}  // namespace vx
