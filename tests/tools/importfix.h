// Helpers of the tests that stop imports (kills, signals, faults, crashes,
// power cuts): a CSV file of n invented companies whose every row gives
// its stamps, so that a row imported a second time leaves its company as
// the first time did; the record row i leaves; and which leading part of
// the file a database holds.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "company/record.h"
#include "console/slots.h"
#include "dates/dates.h"
#include "tools/recoverfix.h"

namespace vxtest {

// The name of row i (1-based).
inline std::string importname(long i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Import Co %06ld", i);
  return buf;
}

// The city of row i: with longcity a text too long for the field, which
// the import cuts and says so on every row.
inline std::string importcity(long i, bool longcity) {
  return longcity ? "A city name much too long for the field " + std::to_string(i) : "City " + std::to_string(i);
}

// The CSV text of rows 1..n.
inline std::string importcsv(long n, bool longcity = false) {
  std::string text = "name,product,city,memo,added,changed\r\n";
  for (long i = 1; i <= n; ++i)
    text += importname(i) + ",Widgets," + importcity(i, longcity) + ",row " + std::to_string(i) +
            ",2026-03-01T10:00:00,2026-03-02T11:00:00\r\n";
  return text;
}

// The record row i leaves.
inline Rec importrec(long i, bool longcity = false) {
  vx::CompanyRecord r;
  vx::companyclear(r);
  vx::slotput(r.name, importname(i).c_str());
  vx::slotput(r.product, "Widgets");
  vx::slotput(r.city, importcity(i, longcity).substr(0, sizeof r.city - 1).c_str());
  vx::slotput(r.memo, ("row " + std::to_string(i)).c_str());
  r.added = vx::stampmake(vx::datemake(126, 3, 1), 10 * 3600);
  r.changed = vx::stampmake(vx::datemake(126, 3, 2), 11 * 3600);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  return Rec(p, p + sizeof r);
}

// m when the records found (sorted, as contents() gives them) are exactly
// those of rows 1..m; else -1.
inline long importprefix(const std::vector<Rec>& found, bool longcity = false) {
  std::vector<Rec> want;
  for (long i = 1; i <= long(found.size()); ++i) want.push_back(importrec(i, longcity));
  std::sort(want.begin(), want.end());
  return want == found ? long(found.size()) : -1;
}

}  // namespace vxtest
