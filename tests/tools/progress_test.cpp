// The tool's progress line on a real pseudo-terminal, with a clock the test
// moves: nothing in the first second, then the line redrawn in place at
// most five times a second, cleared at the end; nothing ever on a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "adminprogress.h"
#include "common/ptypair.h"
#include "common/tempdir.h"
#include "platform/scripted.h"
#include "recoverfix.h"

namespace vx::admin {
namespace {

class ProgressLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.open()); }
  std::function<double()> clock() {
    return [this] { return now_; };
  }
  vxtest::PtyPair pty_;
  double now_ = 100.0;
};

TEST_F(ProgressLine, ShowsOnlyAfterASecondAndClearsAtTheEnd) {
  Progress p("check", "steps", 1000, pty_.slave, clock());
  p.update(10);
  now_ += 0.9;
  p.update(100);
  EXPECT_EQ(pty_.drain(50), "") << "a command faster than a second shows nothing";
  now_ += 0.2;
  p.update(450);
  const std::string line = "veldrix-admin check: 450 of 1000 steps (45%)";
  EXPECT_EQ(pty_.read(line.size() + 1), "\r" + line);
  now_ += 0.1;
  p.update(460);
  EXPECT_EQ(pty_.drain(50), "") << "redrawn at most five times a second";
  now_ += 0.2;
  p.update(1000);
  const std::string full = "veldrix-admin check: 1000 of 1000 steps (100%)";
  EXPECT_EQ(pty_.read(full.size() + 1), "\r" + full);
  p.finish();
  EXPECT_EQ(pty_.read(full.size() + 2), "\r" + std::string(full.size(), ' ') + "\r");
  now_ += 1;
  p.update(1000);
  EXPECT_EQ(pty_.drain(50), "") << "nothing after finish";
}

TEST_F(ProgressLine, AShorterLineCoversTheLongerOneAndTheTotalMayBeUnknown) {
  {
    Progress p("import", "rows", 0, pty_.slave, clock());
    now_ += 2;
    p.update(12345);
    EXPECT_EQ(pty_.read(33), "\rveldrix-admin import: 12345 rows");
    p.settotal(20000);
    p.update(12345);  // too soon after the last drawing
    now_ += 0.3;
    p.settotal(0);
    p.update(7);
    const std::string want = "\rveldrix-admin import: 7 rows    ";
    EXPECT_EQ(pty_.read(want.size()), want);
  }  // the destructor clears the line
  EXPECT_EQ(pty_.read(34), "\r" + std::string(32, ' ') + "\r");
}

TEST_F(ProgressLine, ATextOfItsOwnIsAskedForOnlyWhenDrawn) {
  Progress p("import", "rows", 0, pty_.slave, clock());
  int asked = 0;
  auto text = [&] {
    ++asked;
    return "12 rows read, 10 added, 1 changed, 1 skipped, 3%";
  };
  p.updatetext(text);
  EXPECT_EQ(asked, 0) << "not in the first second";
  now_ += 1.5;
  p.updatetext(text);
  const std::string line = "\rveldrix-admin import: 12 rows read, 10 added, 1 changed, 1 skipped, 3%";
  EXPECT_EQ(pty_.read(line.size()), line);
  p.updatetext(text);
  EXPECT_EQ(asked, 1) << "nor again within a fifth of a second";
}

TEST_F(ProgressLine, APipeNeverGetsALine) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  {
    Progress line("reindex", "records", 10, p[1], clock());
    for (int i = 0; i < 10; ++i) {
      now_ += 1;
      line.update(uint64_t(i));
    }
  }
  close(p[1]);
  char c;
  EXPECT_EQ(read(p[0], &c, 1), 0) << "a pipe is not a terminal";
  close(p[0]);
}

// The steps the integrity check reports climb to their total: every record
// block and every index node, the last call at the end of the check.
TEST(CheckProgress, CountsEveryBlockAndNodeToTheEnd) {
  ScriptedPlatform plat;
  setplatform(&plat);
  vxtest::TempWorkDir tmp;
  ASSERT_NO_FATAL_FAILURE(tmp.enter("vxprogress"));
  ASSERT_EQ(companycreate("veldrix"), 1);
  DbHandle h = btOpen("veldrix");
  ASSERT_GT(h, 0);
  for (int i = 0; i < 3000; i++)
    ASSERT_EQ(btAdd(h, vxtest::company("Firm " + std::to_string(i), "Steel", "3000", uint32_t(i + 1)).data()), 1);
  ASSERT_EQ(btSync(h), 1);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  EXPECT_EQ(btCheck(h, [&](uint64_t done, uint64_t total) { calls.emplace_back(done, total); }), "");
  ASSERT_GE(calls.size(), 3u) << "3000 records and their nodes are several thousand steps";
  for (size_t i = 1; i < calls.size(); ++i) {
    EXPECT_GT(calls[i].first, calls[i - 1].first);
    EXPECT_EQ(calls[i].second, calls[0].second);
  }
  EXPECT_EQ(calls.back().first, calls.back().second) << "the last call is at the total";
  EXPECT_GT(calls.back().second, 3000u) << "the records and the index nodes";
  EXPECT_EQ(btCheck(h), "") << "the check without a watcher";
  btClose(h);
  tmp.leave();
  setplatform(nullptr);
}

}  // namespace
}  // namespace vx::admin
