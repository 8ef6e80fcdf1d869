// Fixture for whole-program runs: the real shell on the scripted platform,
// in a temporary directory of its own that holds the five files of a fresh
// installation (settings block and company database) made through the real
// storage engine.
//
// The fake clock starts on Monday 5 January 1987 at 09:00:00.  Rows and
// columns in the helpers are 1-based, as on the console.  A run ends when the
// program ends the process (exited, with its status) or when the key script
// runs out while the program waits for a key.  A script may come in steps
// (then): the screen is kept each time the program has used up one step's
// keys, so a test can look at every screen it passed through.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "common/keyscript.h"
#include "common/modulereset.h"
#include "common/screenrows.h"
#include "common/tempdir.h"
#include "common/testclock.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/screen.h"
#include "platform/scripted.h"
#include "settings/settingsheader.h"
#include "shell/shell.h"
#include "storage/database.h"

namespace vxtest {

// Keys that take a fresh run past the intro into the main menu.
inline const char* kPastIntro = " ";

class ProgramTest : public ::testing::Test {
 public:
  vx::ScriptedPlatform p;
  TempWorkDir dir;
  vx::ScriptEnd end;  // how the last run() ended

  void SetUp() override {
    vxtest::resetmodules();
    ASSERT_NO_FATAL_FAILURE(dir.enter("vxprog"));
    startonmonday(p, 9);
  }

  void TearDown() override { dir.leave(); }

  // --- the files of an installation ---

  // The settings block of a fresh installation.
  static vx::SettingsHeader defaults() {
    vx::SettingsHeader s;
    vx::settingsdefaults(s);
    return s;
  }

  static void writefile(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << name;
  }
  static std::string readfile(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static std::string bytesof(const vx::SettingsHeader& s) {
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
  }
  static void writesettings(const vx::SettingsHeader& s) { writefile("veldrix.hdr", bytesof(s)); }
  static vx::SettingsHeader readsettings() {
    vx::SettingsHeader s{};
    const std::string b = readfile("veldrix.hdr");
    EXPECT_GE(b.size(), sizeof s);
    std::memcpy(&s, b.data(), std::min(b.size(), sizeof s));
    return s;
  }

  // A company whose name, product and SIC code are made from n.
  static vx::CompanyRecord company(int n) {
    vx::CompanyRecord r;
    vx::companyclear(r);
    std::snprintf(r.name, sizeof r.name, "Company %05d", n);
    std::snprintf(r.product, sizeof r.product, "Product %d", n % 7);
    std::snprintf(r.siccode, sizeof r.siccode, "%04d", 1000 + n % 13);
    return r;
  }

  // Creates the company database with its three indexes, as the database
  // tool does, and adds `companies` companies.  Leaves every file closed.
  static void makedatabase(int companies = 0) {
    ASSERT_EQ(vx::companycreate("veldrix"), 1);
    if (companies == 0) return;
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    for (int i = 0; i < companies; ++i) {
      vx::CompanyRecord r = company(i);
      ASSERT_EQ(vx::btAdd(h, &r), 1) << i;
    }
    vx::btClose(h);
  }

  // The five files of a fresh installation with `companies` companies.
  void install(int companies = 0, const vx::SettingsHeader* s = nullptr) {
    writesettings(s != nullptr ? *s : defaults());
    makedatabase(companies);
  }

  // --- driving the program ---

  void keys(std::initializer_list<Key> script) { queue(std::vector<Key>(script)); }

  // What the display showed when the program had used up the keys of a
  // step and waited for the next key.
  struct Shot {
    ImageCells cells{};
    int currow = 0, curcol = 0;  // 1-based cursor
    std::string row(int r) const { return cellsrow(cells, r); }
    std::string trimmed(int r) const { return trimright(row(r)); }
    uint8_t attr(int r, int c) const { return cells[(r - 1) * vx::kScreenCols + c - 1] >> 8; }
  };
  std::vector<Shot> shots;

  // Queues a further step: when the program has used up the keys queued so
  // far and waits for a key, the screen is kept in shots, action (if any)
  // runs, and these keys are queued.
  void then(std::initializer_list<Key> script, std::function<void()> action = nullptr) {
    steps.push_back(Step{std::vector<Key>(script), std::move(action)});
  }

  // Runs the program until it ends the process or runs out of keys.
  // Returns true when it ended the process (end.status then holds the exit
  // status).
  bool run() {
    current = this;
    p.setonempty(&ProgramTest::nextstep);
    try {
      vx::shellmain();
    } catch (const vx::ScriptEnd& e) {
      end = e;
    }
    p.setonempty(nullptr);
    return end.exited;
  }

  // --- reading the screen back (what the display shows) ---

  std::string row(int r) const { return p.rowtext(r - 1); }
  std::string trimmed(int r) const { return trimright(row(r)); }
  // The text of row r from column c, n characters.
  std::string at(int r, int c, int n) const { return row(r).substr(c - 1, n); }
  uint8_t attr(int r, int c) const { return p.attr(r - 1, c - 1); }

 private:
  struct Step {
    std::vector<Key> keys;
    std::function<void()> action;
  };
  std::deque<Step> steps;
  static inline ProgramTest* current = nullptr;

  void queue(const std::vector<Key>& script) { queuekeys(p, script); }

  static void nextstep(vx::ScriptedPlatform& sp) {
    ProgramTest* t = current;
    if (t == nullptr || t->steps.empty()) return;
    Shot shot;
    for (int r = 0; r < vx::kScreenRows; ++r)
      for (int c = 0; c < vx::kScreenCols; ++c) shot.cells[r * vx::kScreenCols + c] = sp.cell(r, c);
    shot.currow = sp.cursorrow() + 1;
    shot.curcol = sp.cursorcol() + 1;
    t->shots.push_back(shot);
    Step step = std::move(t->steps.front());
    t->steps.pop_front();
    if (step.action) step.action();
    t->queue(step.keys);
  }
};

}  // namespace vxtest
