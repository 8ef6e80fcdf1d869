// Settings values held to the parameter pages' ranges: each value outside
// is listed and mended to the page's default; values inside are kept.
#include "settings/settingsrange.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vx {
namespace {

// Each case spoils one field of a default block, then checks the three steps in order:
// settingsstrays reports it, settingsmend repairs it, and a second settingsstrays finds nothing
// left.
TEST(SettingsRange, ValuesOutsideAreListedAndReadAsTheDefault) {
  // The lambdas capture nothing, so they convert to the plain function pointers held here. The
  // text in line must match the report exactly, including the sign of a negative value.
  struct Case {
    const char* what;
    void (*set)(SettingsHeader&);
    const char* line;
    bool (*mended)(const SettingsHeader&);
  } cases[] = {
      {"syncfreq -5", [](SettingsHeader& s) { s.syncfreq = -5; }, "sync frequency -5 is outside 1-20",
       [](const SettingsHeader& s) { return s.syncfreq == 5; }},
      {"syncfreq 30000", [](SettingsHeader& s) { s.syncfreq = 30000; },
       "sync frequency 30000 is outside 1-20", [](const SettingsHeader& s) { return s.syncfreq == 5; }},
      {"syncfreq 0", [](SettingsHeader& s) { s.syncfreq = 0; }, "sync frequency 0 is outside 1-20",
       [](const SettingsHeader& s) { return s.syncfreq == 5; }},
      {"margin -1", [](SettingsHeader& s) { s.margin = -1; }, "printer margin -1 is outside 0-30",
       [](const SettingsHeader& s) { return s.margin == 0; }},
      {"port 4", [](SettingsHeader& s) { s.lptport = 4; }, "printer port 4 is outside 1-3",
       [](const SettingsHeader& s) { return s.lptport == 1; }},
      {"modem 200", [](SettingsHeader& s) { s.modemport = 200; }, "modem port 200 is outside 0-5",
       [](const SettingsHeader& s) { return s.modemport == 1; }},
      {"mono 9", [](SettingsHeader& s) { s.mono = 9; }, "monochrome screen 9 is outside 0-1",
       [](const SettingsHeader& s) { return s.mono == 0; }},
      {"snow 2", [](SettingsHeader& s) { s.snow = 2; }, "snow 2 is outside 0-1",
       [](const SettingsHeader& s) { return s.snow == 0; }},
      {"ibm 255", [](SettingsHeader& s) { s.ibmprinter = 255; }, "IBM printer 255 is outside 0-1",
       [](const SettingsHeader& s) { return s.ibmprinter == 0; }},
      {"code name", [](SettingsHeader& s) { std::memset(s.codenames[3], 'Q', 13); },
       "name of code D does not end within its slot",
       [](const SettingsHeader& s) { return s.codenames[3][12] == 0 && s.codenames[3][11] == 'Q'; }},
      {"zip", [](SettingsHeader& s) { std::memset(s.defzip, '9', sizeof s.defzip); },
       "default zip does not end within its slot",
       [](const SettingsHeader& s) { return s.defzip[10] == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsHeader s;
    settingsdefaults(s);
    // Set before c.set, so the syncfreq cases replace it. In the others the upper edge 20 must not
    // add a second line to the report.
    s.syncfreq = 20;  // in range, kept
    c.set(s);
    // Listing must not repair anything, or settingsmend below would find nothing to count.
    std::vector<std::string> got = settingsstrays(s);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.line);
    // The result is the number of fields mended. An unterminated text counts as one and loses only
    // its last byte: code D keeps its twelve Q's and gets a zero at index 12.
    EXPECT_EQ(settingsmend(s), 1);
    EXPECT_TRUE(c.mended(s));
    EXPECT_TRUE(settingsstrays(s).empty());
  }
}

// The limits themselves are legal: 1 for the sync frequency, 30 for the margin, 3 for the printer
// port and 0 for the modem port. An off-by-one in a comparison would report one of them.
TEST(SettingsRange, TheEdgesOfEachRangeAreKept) {
  SettingsHeader s;
  settingsdefaults(s);
  EXPECT_TRUE(settingsstrays(s).empty());
  s.syncfreq = 1;
  s.margin = 30;
  s.lptport = 3;
  s.modemport = 0;
  s.bells = 0;
  s.tone = 0;
  // The copy is taken after the edge values are set, so the byte comparison shows that
  // settingsmend changed nothing at all when it returns 0.
  SettingsHeader before = s;
  EXPECT_TRUE(settingsstrays(s).empty());
  EXPECT_EQ(settingsmend(s), 0);
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
}

// The sync frequency the browser works with: the value within the range,
// the default outside it, the same as the mend gives.
TEST(SettingsRange, TheSyncFrequencyInForceIsTheMendedOne) {
  const struct {
    int16_t stored, inforce;
  } cases[] = {{-5, 5}, {0, 5}, {1, 1}, {2, 2}, {19, 19}, {20, 20}, {21, 5}, {30000, 5}};
  const SettingsHeader saved = settings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    settingsdefaults(settings);
    settings.syncfreq = c.stored;
    EXPECT_EQ(settingssyncfreq(), c.inforce);
    SettingsHeader mended = settings;
    settingsmend(mended);
    EXPECT_EQ(mended.syncfreq, c.inforce);
  }
  settings = saved;
}

}  // namespace
}  // namespace vx
