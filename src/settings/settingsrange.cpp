// The settings block held to the ranges of the parameter pages (see
// settingsrange.h).  One table of the numeric values and one of the text
// slots serve both the listing and the mending.
#include "settings/settingsrange.h"

#include <cstring>
#include <string_view>

namespace vx {

namespace {

// Both bounds are inclusive. Going through int lets the signed 16-bit and unsigned 8-bit fields
// share one comparison; set narrows again, so dflt must fit the field's own type.
struct NumberRange {
  const char* name;
  int lo, hi, dflt;
  int (*get)(const SettingsHeader&);
  void (*set)(SettingsHeader&, int);
};

constexpr NumberRange kNumbers[] = {
    {"sync frequency", 1, 20, 5, [](const SettingsHeader& s) { return int(s.syncfreq); },
     [](SettingsHeader& s, int v) { s.syncfreq = int16_t(v); }},
    {"printer margin", 0, 30, 0, [](const SettingsHeader& s) { return int(s.margin); },
     [](SettingsHeader& s, int v) { s.margin = int16_t(v); }},
    {"printer port", 1, 3, 1, [](const SettingsHeader& s) { return int(s.lptport); },
     [](SettingsHeader& s, int v) { s.lptport = uint8_t(v); }},
    {"modem port", 0, 5, 1, [](const SettingsHeader& s) { return int(s.modemport); },
     [](SettingsHeader& s, int v) { s.modemport = uint8_t(v); }},
    {"error bells", 0, 1, 1, [](const SettingsHeader& s) { return int(s.bells); },
     [](SettingsHeader& s, int v) { s.bells = uint8_t(v); }},
    {"monochrome screen", 0, 1, 0, [](const SettingsHeader& s) { return int(s.mono); },
     [](SettingsHeader& s, int v) { s.mono = uint8_t(v); }},
    {"snow", 0, 1, 0, [](const SettingsHeader& s) { return int(s.snow); },
     [](SettingsHeader& s, int v) { s.snow = uint8_t(v); }},
    {"printer setup on", 0, 1, 0, [](const SettingsHeader& s) { return int(s.setupon); },
     [](SettingsHeader& s, int v) { s.setupon = uint8_t(v); }},
    {"tone dialing", 0, 1, 1, [](const SettingsHeader& s) { return int(s.tone); },
     [](SettingsHeader& s, int v) { s.tone = uint8_t(v); }},
    {"IBM printer", 0, 1, 0, [](const SettingsHeader& s) { return int(s.ibmprinter); },
     [](SettingsHeader& s, int v) { s.ibmprinter = uint8_t(v); }},
};

// The text slots: a name for the listing and the slot itself.
template <typename F>
void eachslot(SettingsHeader& s, F f) {
  for (int i = 0; i < kCodeNameSlots; i++)
    f("name of code " + std::string(1, char('A' + i)), s.codenames[i], sizeof s.codenames[i]);
  for (int i = 0; i < kFormCount; i++)
    f("name of form " + std::to_string(i + 1), s.formnames[i], sizeof s.formnames[i]);
  // Numbered from 1 here, while printercodedesc counts from 0: "printer code 1" is prcodes[0].
  // Only the description is visited, since the code bytes may fill all 6 places without a zero.
  for (int i = 0; i < kPrinterCodes; i++)
    f("printer code " + std::to_string(i + 1), s.prcodes[i].desc, sizeof s.prcodes[i].desc);
  f("default city", s.defcity, sizeof s.defcity);
  f("default state", s.defstate, sizeof s.defstate);
  f("default zip", s.defzip, sizeof s.defzip);
}

}  // namespace

// Numbers come first, in table order, then the slots; a margin of 45 gives "printer margin 45 is
// outside 0-30". The result is empty when nothing strays.
std::vector<std::string> settingsstrays(const SettingsHeader& s) {
  std::vector<std::string> out;
  for (const NumberRange& r : kNumbers) {
    int v = r.get(s);
    if (v < r.lo || v > r.hi)
      out.push_back(std::string(r.name) + " " + std::to_string(v) + " is outside " +
                    std::to_string(r.lo) + "-" + std::to_string(r.hi));
  }
  // eachslot hands out writable slots because settingsmend needs them, so the const block is
  // walked through a copy.
  SettingsHeader copy = s;
  eachslot(copy, [&out](const std::string& name, char* slot, size_t size) {
    if (std::memchr(slot, 0, size) == nullptr) out.push_back(name + " does not end within its slot");
  });
  return out;
}

namespace {

// The value of row r in s, or the row's default when it is out of range.
int inforce(const NumberRange& r, const SettingsHeader& s) {
  const int v = r.get(s);
  return v >= r.lo && v <= r.hi ? v : r.dflt;
}

constexpr int kSyncRow = 0;
static_assert(std::string_view(kNumbers[kSyncRow].name) == "sync frequency");

}  // namespace

int settingssyncfreq() { return inforce(kNumbers[kSyncRow], settings); }

int settingsmendvalues(SettingsHeader& s) {
  int n = 0;
  for (const NumberRange& r : kNumbers) {
    if (inforce(r, s) != r.get(s)) {
      r.set(s, r.dflt);
      n++;
    }
  }
  return n;
}

int settingsmend(SettingsHeader& s) {
  int n = settingsmendvalues(s);
  eachslot(s, [&n](const std::string&, char* slot, size_t size) {
    if (std::memchr(slot, 0, size) == nullptr) {
      slot[size - 1] = 0;
      n++;
    }
  });
  return n;
}

}  // namespace vx
