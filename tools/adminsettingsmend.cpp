// recover's mend of veldrix.hdr: a settings file the program cannot read
// (cut short, of another version, or missing while the database is there)
// is made anew from the defaults of a new installation, with the code and
// form names the old bytes still hold.  Nothing else of the old block is
// trusted: the other fields of a damaged block may hold anything.
#include "adminsettingsmend.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "admin.h"
#include "adminswap.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "settings/settingsheader.h"

namespace vx::admin {

namespace {

constexpr const char* kPath = "veldrix.hdr";
// A settings file is one block and a few bytes; anything far larger is not one.
constexpr size_t kLargest = 1u << 16;
constexpr int kCodesInUse = 12;  // A to L; the slots of M to O are reserved

std::string reason(const std::string& what) { return what + ": " + std::strerror(errnum); }

// True for the bytes a name typed by the operator is made of: printable
// ASCII and the letters of code page 437 (0x80-0xA5 and ß).  Symbols and
// box codes from 0xA6 up are far likelier to be stray bytes of a damaged
// block than a name, so a slot holding one is not kept.
bool nameletter(unsigned char c) { return (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c <= 0xA5) || c == 0xE1; }

// The slot of size bytes at offset of old, when old holds all of it and it
// is a name ended by a zero; else nullptr.
const char* readable(const std::string& old, size_t offset, size_t size) {
  if (old.size() < offset + size) return nullptr;
  const char* slot = old.data() + offset;
  const void* zero = std::memchr(slot, 0, size);
  if (zero == nullptr) return nullptr;
  for (const char* c = slot; c != zero; ++c)
    if (!nameletter(static_cast<unsigned char>(*c))) return nullptr;
  return slot;
}

// Copies each readable slot of the array at offset (count slots of size
// bytes) from old into to; returns how many held a name.
int keepnames(const std::string& old, size_t offset, size_t size, int count, char* to) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const char* slot = readable(old, offset + size_t(i) * size, size);
    if (slot == nullptr) continue;
    std::memcpy(to + size_t(i) * size, slot, size);
    if (slot[0] != '\0') ++kept;
  }
  return kept;
}

}  // namespace

std::string settingsfault() {
  if (filesys().kind(kPath) == FileKind::Missing) return "missing";
  SettingsHeader s;
  long got = 0;
  if (!settingsload(kPath, &s, &got)) {
    if (got < 0) return reason("cannot be read");
    return std::to_string(got) + " bytes, the settings block needs " + std::to_string(kSettingsSize);
  }
  if (s.version != kSettingsVersion)
    return "version " + std::to_string(s.version) + ", this system reads version " + std::to_string(kSettingsVersion);
  return "";
}

std::string mendsettings(const std::string& backup, int* kept) {
  *kept = 0;
  std::string old;
  const bool there = filesys().kind(kPath) != FileKind::Missing;
  if (there && !filereadall(kPath, &old, kLargest)) return reason("cannot read veldrix.hdr");

  SettingsHeader s;
  settingsdefaults(s);
  // Only the names the operator typed are worth keeping.
  *kept = keepnames(old, offsetof(SettingsHeader, codenames), sizeof s.codenames[0], kCodesInUse,
                    s.codenames[0]) +
          keepnames(old, offsetof(SettingsHeader, formnames), sizeof s.formnames[0], kFormCount,
                    s.formnames[0]);

  if (there) {
    const FileKind b = filesys().kind(backup.c_str());
    if (b != FileKind::Missing && b != FileKind::Directory) return backup + " is not a folder";
    if (b == FileKind::Missing && filesys().makedir(backup.c_str()) != 0) return reason("cannot make " + backup);
    const std::string to = backup + "/" + kPath;
    if (present(to)) return to + " exists already";
    // A copy: the name may be a link, and the file it leads to is what
    // the replace below takes away.
    if (!filecopy(kPath, to.c_str())) return reason("cannot keep veldrix.hdr in " + backup);
  }
  FileReplace r;
  if (!r.write(kPath, &s, sizeof s)) return reason("cannot write the new veldrix.hdr");
  const std::string locked = lockincoming(r.fresh);
  if (!locked.empty()) return locked;
  if (!r.rename()) return reason("cannot put the new veldrix.hdr in place");
  if (!r.syncdir()) return reason("cannot sync the folder after the new veldrix.hdr");
  return "";
}

}  // namespace vx::admin
