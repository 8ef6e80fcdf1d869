// Fixture for whole-program runs of the telephone and the phone log page:
// companies with phone numbers, settings with or without a modem, the
// company as it is on disk after a run, and what the display showed at a
// place while the program ran (replayed from what the refreshes sent).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "company/companydb.h"
#include "console/keys.h"
#include "dates/dates.h"
#include "program/programfixture.h"
#include "shell/shell.h"

namespace vxtest {

constexpr const char* kPages = "1\r";  // main menu item 1
constexpr const char* kEsc = "\x1b";
constexpr int kF3 = 61, kF4 = 62, kF9 = 67;
constexpr const char* kDialing = "Dialing - pick up phone then press (Busy Noanswer Ok) :";

inline void setf(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::snprintf(slot, size, "%s", text);
}

inline vx::CompanyRecord firm(const char* name, const char* phone1, const char* phone2 = "") {
  vx::CompanyRecord r;
  vx::companyclear(r);
  setf(r.name, sizeof r.name, name);
  setf(r.product, sizeof r.product, "Widgets");
  setf(r.siccode, sizeof r.siccode, "3545");
  setf(r.phone1, sizeof r.phone1, phone1);
  setf(r.phone2, sizeof r.phone2, phone2);
  return r;
}

class PhoneTest : public ProgramTest {
 protected:
  // Settings with the modem on COM1 (modemport 2), tone dialing.
  static vx::SettingsHeader modem(int tone = 1) {
    vx::SettingsHeader s = defaults();
    s.modemport = 2;
    s.tone = static_cast<uint8_t>(tone);
    return s;
  }

  void installwith(const std::vector<vx::CompanyRecord>& recs, const vx::SettingsHeader& s) {
    writesettings(s);
    makedatabase(0);
    vx::DbHandle h = vx::btOpen("veldrix");
    ASSERT_NE(h, 0);
    for (const vx::CompanyRecord& r : recs) ASSERT_EQ(vx::btAdd(h, &r), 1) << r.name;
    vx::btClose(h);
  }

  // Closes what the run left open (as the exit does), checks the database
  // and returns the company of that name as it is on disk.
  vx::CompanyRecord ondisk(const char* name) {
    vx::shellclose();
    vx::CompanyRecord r;
    vx::companyclear(r);
    vx::DbHandle h = vx::btOpen("veldrix");
    EXPECT_NE(h, 0) << "database refused after the run";
    if (h == 0) return r;
    EXPECT_EQ(vx::btCheck(h), "");
    setf(r.name, sizeof r.name, name);
    EXPECT_EQ(vx::btFindExact(h, &r), 1) << name;
    vx::btClose(h);
    return r;
  }

  // The stamp of a call logged when the fake clock showed `seconds` today.
  static uint32_t stampat(long seconds) {
    return static_cast<uint32_t>(vx::datemake(87, 1, 5)) << 16 | static_cast<uint32_t>(seconds / 2);
  }

  // Every text the display showed at row r, columns c to c + n - 1, in the
  // order shown (replayed from what the refreshes sent).
  std::vector<std::string> shownat(int r, int c, int n) const {
    ImageCells cells{};
    std::vector<std::string> seen;
    for (const auto& put : p.puts()) {
      cells[put.row * vx::kScreenCols + put.col] = put.cell;
      if (put.row != r - 1 || put.col < c - 1 || put.col >= c - 1 + n) continue;
      const std::string t = cellsrow(cells, r).substr(c - 1, n);
      if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    return seen;
  }
  bool evershown(int r, const std::string& text) const {
    for (const std::string& t : shownat(r, 1, 80))
      if (t.find(text) != std::string::npos) return true;
    return false;
  }

  std::string serial() { return p.serialbytes(0); }
  int bells() const { return errorbells(p); }
};

}  // namespace vxtest
