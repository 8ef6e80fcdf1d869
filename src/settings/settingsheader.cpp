// The in-memory settings block, the settings file, and the safe readers of
// the block's fields.  Every access goes through the file interface at
// offset 0, so the file position never matters.
#include "settings/settingsheader.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx {

SettingsHeader settings{};
int settingsfile = -1;

namespace {

std::string openpath;  // the path settingsopen opened, "" when none

}  // namespace

int settingsopen(const char* path) {
  settingsclose();
  settingsfile = filesys().open(path, false);
  if (settingsfile >= 0) openpath = path;
  return settingsfile >= 0 ? 1 : 0;
}

const char* settingspath() { return openpath.c_str(); }

int settingsread() {
  if (settingsfile < 0) return 0;
  SettingsHeader block;
  long n = filesys().readat(settingsfile, 0, &block, sizeof block);
  if (n != static_cast<long>(sizeof block)) return 0;  // a failed read, or a short file
  settings = block;
  return 1;
}

void settingsstamp(SettingsHeader& s) {
  uint32_t now = datetimenow();
  s.changed = now;
  if (s.added == 0) s.added = now;
  s.lineend[2] = 0;
}

void settingsclose() {
  if (settingsfile >= 0) filesys().close(settingsfile);
  settingsfile = -1;
  openpath.clear();
}

void settingsreset() {
  settingsclose();
  settings = SettingsHeader{};
}

int settingsload(const char* path, SettingsHeader* out, long* got) {
  if (got != nullptr) *got = -1;
  int fd = filesys().openread(path);
  if (fd < 0) return 0;
  SettingsHeader block;
  long n = filesys().readat(fd, 0, &block, sizeof block);
  int saved = errnum;
  filesys().close(fd);
  errnum = saved;
  if (got != nullptr) *got = n;
  if (n != static_cast<long>(sizeof block)) return 0;
  *out = block;
  return 1;
}

int settingscreate(const char* path, const SettingsHeader& s) {
  int fd = filesys().open(path, true);
  if (fd < 0) return 0;
  const bool written = filewriteat(fd, 0, &s, sizeof s);
  if (!written && errnum == ENOSPC) errnum = ERR_DISKFULL;
  int ok = written && filesys().sync(fd) == 0;
  if (filesys().close(fd) != 0) ok = 0;
  if (!ok) filesys().remove(path);
  return ok;
}

namespace {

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
    slotput(s.prcodes[i].desc, kDefaultCodes[i].desc);
    std::memcpy(s.prcodes[i].code, kDefaultCodes[i].bytes, sizeof s.prcodes[i].code);
  }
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
