// Opens that change nothing write nothing: a database opened and closed, or
// synced with nothing to sync, or refused by the open, keeps every byte and
// the modification time of each of its files.  The files are copies of a
// database made under another name, so their path fields differ from the
// name they are opened under: that alone must not make a write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "storage/database.h"
#include "storage/format.h"
#include "storagefix.h"

using namespace vx;
using namespace vxtest;

namespace {

const std::vector<std::string> kFiles = {"co.dt", "co.nx0", "co.nx1", "co.nx2"};

struct Seen {
  std::vector<uint8_t> bytes;
  long long mtime = 0;  // nanoseconds
};

std::map<std::string, Seen> look() {
  std::map<std::string, Seen> out;
  for (const std::string& f : kFiles) {
    struct stat st{};
    if (stat(f.c_str(), &st) != 0) continue;
    out[f] = Seen{filebytes(f), (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return out;
}

class QuietOpen : public StorageTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    makecompanydb("made");
    btUseJournal(false);
    int h = btOpen("made");
    ASSERT_GT(h, 0);
    for (int i = 0; i < 40; i++)
      ASSERT_EQ(btAdd(h, company("Firm " + std::to_string(i), "Steel", "33").data()), 1);
    ASSERT_EQ(btClose(h), 1);
    copydb("made", "co", 3);
    btUseJournal(GetParam());
  }
};

struct Case {
  const char* what;
  std::function<void()> damage;      // before the open (nullptr: none)
  std::function<void(int h)> during;  // with the database open (h > 0)
  bool refused;
};

TEST_P(QuietOpen, AnOpenThatChangesNothingWritesNothing) {
  const std::vector<Case> cases = {
      {"opened and closed", nullptr, nullptr, false},
      {"synced and settled with nothing to sync", nullptr,
       [](int h) {
         EXPECT_EQ(btSync(h), 1);
         EXPECT_EQ(btSettle(), 1);
       },
       false},
      {"walked and found", nullptr,
       [](int h) {
         std::vector<uint8_t> rec(kRecLen);
         EXPECT_EQ(btFirst(h, rec.data()), 1);
         while (btNext(h, rec.data()) == 1 && btStatus() != BT_AT_LAST) {
         }
         std::vector<uint8_t> probe = company("Firm 17", "", "");
         EXPECT_EQ(btFind(h, probe.data()), 1);
         EXPECT_EQ(btCheck(h), "");
       },
       false},
      {"refused: an index holds fewer keys than the records",
       [] { patchfile("co.nx1", 81, {5, 0, 0, 0}); }, nullptr, true},
      {"refused: an index is missing", [] { std::remove("co.nx2"); }, nullptr, true},
      {"refused: an index covers another key",
       [] { std::remove("co.nx2"); std::rename("co.nx1", "co.nx2"); copydb("made", "co", 2); },
       nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copydb("made", "co", 3);
    if (c.damage) c.damage();
    const std::map<std::string, Seen> before = look();
    int h = btOpen("co");
    if (c.refused) {
      EXPECT_EQ(h, 0);
      EXPECT_NE(btOpenError(), "");
    } else {
      ASSERT_GT(h, 0) << btOpenError();
      if (c.during) c.during(h);
      EXPECT_EQ(btClose(h), 1);
    }
    const std::map<std::string, Seen> after = look();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, seen] : before) {
      EXPECT_EQ(after.at(name).bytes, seen.bytes) << name << " was written";
      EXPECT_EQ(after.at(name).mtime, seen.mtime) << name << " was written (same bytes)";
    }
    EXPECT_FALSE(filesys().exists("co.jn"));
  }
}

// A change writes the headers as before, and they then carry the name the
// files were opened under.
TEST_P(QuietOpen, AChangeGivesEveryWrittenFileTheNameItWasOpenedUnder) {
  int h = btOpen("co");
  ASSERT_GT(h, 0);
  ASSERT_EQ(btAdd(h, company("Firm new", "Paper", "44").data()), 1);
  ASSERT_EQ(btClose(h), 1);
  for (const std::string& f : kFiles) {
    std::vector<uint8_t> b = filebytes(f);
    ASSERT_GE(b.size(), size_t(kHeaderSize));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), f);
  }
  h = btOpen("co");
  ASSERT_GT(h, 0);
  EXPECT_EQ(btCount(h), 41);
  EXPECT_EQ(btCheck(h), "");
}

INSTANTIATE_TEST_SUITE_P(JournalOffAndOn, QuietOpen, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "journal" : "direct"; });

}  // namespace
