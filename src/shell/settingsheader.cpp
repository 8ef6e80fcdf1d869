// The in-memory settings block, the settings file, and the safe readers of
// the block's fields.  The file is a plain file handle from fileopen; every
// access goes to offset 0 with pread/pwrite, so the file position never
// matters.
#include "shell/settingsheader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dates/dates.h"
#include "platform/errnum.h"

namespace vx {

SettingsHeader settings{};
int settingsfile = -1;

int settingsread() {
  if (settingsfile < 0) return 0;
  SettingsHeader block;
  auto* p = reinterpret_cast<char*>(&block);
  size_t got = 0;
  while (got < sizeof block) {
    ssize_t n = ::pread(settingsfile, p + got, sizeof block - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      errnum = errno;
      return 0;
    }
    if (n == 0) return 0;  // the file ends before the block does
    got += static_cast<size_t>(n);
  }
  settings = block;
  return 1;
}

int settingssave() {
  uint32_t now = datetimenow();
  settings.changed = now;
  if (settings.added == 0) settings.added = now;
  settings.lineend[2] = 0;
  if (settingsfile < 0) return 0;
  const auto* p = reinterpret_cast<const char*>(&settings);
  size_t put = 0;
  while (put < sizeof settings) {
    ssize_t n = ::pwrite(settingsfile, p + put, sizeof settings - put, static_cast<off_t>(put));
    if (n < 0) {
      if (errno == EINTR) continue;
      errnum = errno;
      return 0;
    }
    if (n == 0) {
      errnum = ERR_DISKFULL;
      return 0;
    }
    put += static_cast<size_t>(n);
  }
  return 1;
}

void settingsclose() {
  if (settingsfile >= 0) ::close(settingsfile);
  settingsfile = -1;
}

namespace {

void putslot(char* slot, size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::strncpy(slot, text, size - 1);
}

struct DefaultCode {
  const char* desc;
  uint8_t bytes[6];
};

// Codes most dot-matrix printers understand; the operator changes them on
// the printer parameter page.
constexpr DefaultCode kDefaultCodes[kPrinterCodes] = {
    {"Bold on", {27, 69}},    {"Bold off", {27, 70}},  {"Condensed", {15}},
    {"Normal", {18}},         {"Underline", {27, 45, '1'}},
    {"Undrln off", {27, 45, '0'}},
    {"Form feed", {12}},      {"Reset", {27, 64}},
};

}  // namespace

void settingsdefaults(SettingsHeader& s) {
  std::memset(&s, 0, sizeof s);
  s.version = kSettingsVersion;
  s.bells = 1;
  s.mono = 0;
  s.lineend[0] = '\r';
  s.lineend[1] = '\n';
  s.margin = 0;
  s.syncfreq = 5;
  s.setupon = 0;
  s.lptport = 1;
  s.modemport = 1;
  s.tone = 1;
  s.ibmprinter = 0;
  for (int i = 0; i < kPrinterCodes; ++i) {
    putslot(s.prcodes[i].desc, sizeof s.prcodes[i].desc, kDefaultCodes[i].desc);
    std::memcpy(s.prcodes[i].code, kDefaultCodes[i].bytes, sizeof s.prcodes[i].code);
  }
}

std::string slottext(const char* slot, size_t size) {
  if (size == 0) return {};
  return std::string(slot, strnlen(slot, size - 1));
}

std::string codename(int i) {
  if (i < 0 || i >= kCodeNameSlots) return {};
  return slottext(settings.codenames[i], sizeof settings.codenames[i]);
}

std::string formname(int n) {
  if (n < 1 || n > kFormCount) return {};
  return slottext(settings.formnames[n - 1], sizeof settings.formnames[n - 1]);
}

std::string printercodedesc(int i) {
  if (i < 0 || i >= kPrinterCodes) return {};
  return slottext(settings.prcodes[i].desc, sizeof settings.prcodes[i].desc);
}

std::string printercodebytes(int i) {
  if (i < 0 || i >= kPrinterCodes) return {};
  const auto* code = reinterpret_cast<const char*>(settings.prcodes[i].code);
  return std::string(code, strnlen(code, sizeof settings.prcodes[i].code));
}

std::string defaultcity() { return slottext(settings.defcity, sizeof settings.defcity); }
std::string defaultstate() { return slottext(settings.defstate, sizeof settings.defstate); }
std::string defaultzip() { return slottext(settings.defzip, sizeof settings.defzip); }

std::string settingssetup() {
  if (settings.setupon != 1) return {};
  return slottext(reinterpret_cast<const char*>(settings.setup), sizeof settings.setup);
}

bool settingseol(std::string* eol) {
  // The sequence is a zero-terminated text starting at offset 12; a file
  // may hold one that runs on past its 4-byte slot.  Only 16 bytes are
  // looked at, all inside the block.
  constexpr size_t kLongest = 15;
  const char* start = reinterpret_cast<const char*>(&settings) + offsetof(SettingsHeader, lineend);
  size_t n = strnlen(start, kLongest + 1);
  if (n > kLongest) return false;
  eol->assign(start, n);
  return true;
}

int settingsmargin() { return settings.margin; }
int settingsprinter() { return settings.lptport - 1; }
int settingsmodem() { return settings.modemport - 2; }

}  // namespace vx
