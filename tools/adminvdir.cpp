// veldrix-admin export --vdir FOLDER: every company as a vCard 4.0 file of
// its own in FOLDER, named by its UID (vcardfilename), the layout the
// CardDAV sync tools keep an address book in.
//
// A sync tool sends every file that changed, so a file is only written when
// its bytes differ from what is there, and then through the crash-safe
// whole-file replace (a crash leaves the old card or the new one, never a
// part).  The files of companies no longer on file are removed, but only
// names this export could have written (a name-based UUID + ".vcf"): cards
// made elsewhere and every other file in the folder are left alone.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "admin.h"
#include "interchange.h"
#include "platform/errnum.h"
#include "platform/fileio.h"

namespace vx::admin {

namespace {

// A name export could have written: the UUID uuidof makes, lower-case
// hexadecimal in the version 5 layout, then ".vcf".
bool ourname(const std::string& n) {
  if (n.size() != 40 || n.compare(36, 4, ".vcf") != 0) return false;
  for (size_t i = 0; i < 36; ++i) {
    const char c = n[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return n[14] == '5' && (n[19] == '8' || n[19] == '9' || n[19] == 'a' || n[19] == 'b');
}

std::string reason() { return std::strerror(errnum); }

}  // namespace

int runexportvdir(const Args& args) {
  const std::string folder = args.value("--vdir");
  if (folder.empty()) return usageerror(args, "--vdir needs a folder");
  // The installation's directory is entered by openinstallation; the folder
  // is named from where the command was given.
  std::error_code ec;
  const std::string at = std::filesystem::absolute(folder, ec).string();
  if (ec) return failure(args, folder + ": " + ec.message());
  std::string why;
  DbHandle h = openinstallation(args.word(0, "."), &why, false);
  if (h == 0) return failure(args, why);
  const FileKind kind = filesys().kind(at.c_str());
  if (kind == FileKind::Missing) {
    if (filesys().makedir(at.c_str()) != 0) {
      btClose(h);
      return failure(args, folder + ": cannot be made: " + reason());
    }
  } else if (kind != FileKind::Directory) {
    btClose(h);
    return failure(args, folder + ": not a folder");
  }

  std::set<std::string> written;
  long changed = 0, same = 0, removed = 0;
  std::string failed;
  std::string old;
  const bool walked = eachcompany(h, [&](const CompanyRecord& rec) {
    if (!failed.empty()) return;
    const std::string name = vcardfilename(rec);
    const std::string path = at + "/" + name;
    const std::string card = vcardalone(rec);
    written.insert(name);
    const FileKind k = filesys().kind(path.c_str());
    if (k != FileKind::Regular && k != FileKind::Missing) {
      failed = folder + "/" + name + ": not a plain file; left alone";
      return;
    }
    old.clear();
    if (k == FileKind::Regular && filereadall(path.c_str(), &old, card.size() + 1) == 1 && old == card) {
      ++same;
      return;
    }
    if (filewriteall(path.c_str(), card.data(), card.size()) != 1) {
      failed = folder + "/" + name + ": cannot be written: " + reason();
      return;
    }
    ++changed;
  });
  btClose(h);
  if (!walked) failed = "the database could not be read to the end";
  if (!failed.empty()) return failure(args, failed + " (" + std::to_string(changed) + " files written before)");

  std::vector<std::string> names;
  if (filesys().listdir(at.c_str(), &names) != 0) return failure(args, folder + ": cannot be listed: " + reason());
  for (const std::string& n : names) {
    if (!ourname(n) || written.count(n) != 0) continue;
    const std::string path = at + "/" + n;
    if (filesys().kind(path.c_str()) != FileKind::Regular) continue;
    if (filesys().remove(path.c_str()) != 0)
      return failure(args, folder + "/" + n + ": cannot be removed: " + reason());
    ++removed;
  }
  if (removed > 0 && filesys().syncdir(at.c_str()) != 0)
    return failure(args, folder + ": cannot be synced: " + reason());
  std::printf("%s: %ld written, %ld unchanged, %ld removed\n", folder.c_str(), changed, same, removed);
  if (std::fflush(stdout) != 0) return kFailed;
  return kDone;
}

}  // namespace vx::admin
