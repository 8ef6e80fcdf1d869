// A damaged journal met by the real binaries.  Three syncs commit, the run
// ends without its close, and one byte inside the middle sync's part of
// the journal is flipped: the program refuses to start and names the
// journal and the damage, writing nothing; check reports it; recover takes
// the files with every transaction that checks and leaves a database that
// check passes and the program opens.  A torn tail after the last sync is
// no damage: the program starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/tempdir.h"
#include "recoverfix.h"
#include "storage/database.h"
#include "storage/dbtable.h"

namespace fs = std::filesystem;
using namespace vxtest;

namespace {

constexpr const char* kFiles[] = {"veldrix.dt", "veldrix.nx0", "veldrix.nx1", "veldrix.nx2"};

class DamagedJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(tmp_.enter("vxjdmg"));
    ASSERT_TRUE(fs::exists(admin_)) << "build veldrix-admin first";
    ASSERT_EQ(tool(admin_, "init db", &out_), 0) << out_;
    fs::current_path("db");
    // Three syncs, A, B and C, and a run that ends without its close: the
    // journal holds all three and the files are marked.
    vx::btUseJournal(true);
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_GT(h, 0) << vx::btOpenError();
    for (char sync : {'A', 'B', 'C'}) {
      for (int i = 0; i < 5; i++) {
        const std::string name = std::string("Firm ") + sync + std::to_string(i);
        ASSERT_EQ(vx::btAdd(h, company(name, "Steel", "33").data()), 1);
      }
      ASSERT_EQ(vx::btSync(h), 1);
      ends_.push_back(long(fs::file_size("veldrix.jn")));
    }
    vx::btAbandonAll();
    fs::current_path(tmp_.path());
  }
  void TearDown() override {
    vx::btAbandonAll();
    tmp_.leave();
  }

  // Runs a binary in the temporary directory with args; its output (both
  // streams) into *out.  Returns the exit status.
  int tool(const fs::path& bin, const std::string& args, std::string* out) {
    const fs::path o = tmp_.path() / "out";
    const std::string cmd = "cd '" + tmp_.path().string() + "/" + (bin == program_ ? "db" : "") + "' && TERM=xterm '" +
                            bin.string() + "' " + args + " >'" + o.string() + "' 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    *out = slurp(o);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  void flip(long at) {
    std::fstream f("db/veldrix.jn", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.read(&c, 1);
    c ^= 0x20;
    f.seekp(at);
    f.write(&c, 1);
  }
  std::string files() {
    std::string all;
    for (const char* f : kFiles) all += slurp(fs::path("db") / f);
    return all + slurp("db/veldrix.jn");
  }

  TempWorkDir tmp_;
  const fs::path admin_ = fs::path(VX_BINARY_DIR) / "veldrix-admin";
  const fs::path program_ = fs::path(VX_BINARY_DIR) / "veldrix";
  std::vector<long> ends_;
  std::string out_;
};

TEST_F(DamagedJournal, TheStartIsRefusedCheckSaysSoAndRecoverTakesWhatChecks) {
  ASSERT_TRUE(fs::exists(program_)) << "build veldrix first";
  // A byte of a write record's data in the middle sync.
  flip(ends_[0] + 40);
  const std::string before = files();
  const std::string journal = slurp("db/veldrix.jn");

  ASSERT_EQ(tool(program_, "", &out_), 1) << out_;
  const std::string damage = "veldrix.jn: damaged: the record at byte " + std::to_string(ends_[0]) +
                             " fails its check, but 1 later transaction of its generation checks out\n";
  EXPECT_EQ(out_, "can't open veldrix - file corrupted, use backup data\n" + damage +
                      "run \"veldrix-admin recover\" in this folder to rebuild the files from the "
                      "companies they hold\n");
  EXPECT_EQ(files(), before) << "the refused start wrote into the files";

  EXPECT_EQ(tool(admin_, "check db", &out_), 1) << out_;
  EXPECT_NE(out_.find("the database cannot be opened: " + damage), std::string::npos) << out_;
  EXPECT_EQ(out_.find("all files sound"), std::string::npos) << out_;
  EXPECT_EQ(files(), before) << "check wrote into the files";

  ASSERT_EQ(tool(admin_, "recover db", &out_), 0) << out_;
  EXPECT_NE(out_.find("db: " + damage.substr(0, damage.size() - 1)), std::string::npos) << out_;
  EXPECT_NE(out_.find("wrote the 2 transactions that check into the files"), std::string::npos) << out_;
  EXPECT_FALSE(fs::exists("db/veldrix.jn"));
  bool kept = false;
  for (const auto& e : fs::directory_iterator("db"))
    kept = kept || slurp(e.path() / "veldrix.jn") == journal;
  EXPECT_TRUE(kept) << "the damaged journal goes to the backup folder";

  EXPECT_EQ(tool(admin_, "check db", &out_), 0) << out_;
  // The companies of the syncs before and after the damage are there.
  fs::current_path("db");
  vx::DbHandle h = vx::btOpenRead("veldrix");
  ASSERT_GT(h, 0) << vx::btOpenError();
  for (char sync : {'A', 'C'})
    for (int i = 0; i < 5; i++) {
      const std::string name = std::string("Firm ") + sync + std::to_string(i);
      EXPECT_GT(vx::btLocate(h, 0, name.c_str(), 0), 0) << name;
    }
  vx::btClose(h);
  fs::current_path(tmp_.path());
}

TEST_F(DamagedJournal, ATornTailAfterTheLastSyncIsNoDamage) {
  // A record being appended when the run ended (the head and part of the
  // data of a write): nothing whole follows it, so the journal ends before
  // it and the three syncs are replayed.
  const std::string j = slurp("db/veldrix.jn");
  std::ofstream("db/veldrix.jn", std::ios::binary | std::ios::app) << j.substr(size_t(ends_[0]), 64);
  EXPECT_EQ(tool(admin_, "check db", &out_), 1) << "the journal still holds commits: " << out_;
  EXPECT_EQ(out_.find("damaged"), std::string::npos) << out_;
  fs::current_path("db");
  vx::DbHandle h = vx::btOpen("veldrix");
  ASSERT_GT(h, 0) << vx::btOpenError();
  EXPECT_EQ(vx::btCount(h), 15);
  EXPECT_EQ(vx::btCheck(h), "");
  vx::btClose(h);
  fs::current_path(tmp_.path());
  EXPECT_EQ(tool(admin_, "check db", &out_), 0) << out_;
}

}  // namespace
