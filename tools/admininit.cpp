// veldrix-admin init [--demo] [DIR]: makes a new installation.
//
// The five files the program needs are created in DIR: the company database
// (veldrix.dt and its three indexes, made with the company record's key
// definitions) and the settings file veldrix.hdr with the defaults of a new
// installation.  The help file and the label and form letter templates
// are copied in beside them: plain starting ones, or with --demo the
// samples that go with the demonstration companies the database is then
// filled with.  Nothing that exists is ever overwritten: when any of the
// five files is already there, init stops before writing anything; a help
// file or template already in DIR is kept as it is.
//
// The settings file is written last, so a directory that has one holds a
// complete installation.  When any step fails, init removes again every
// file it made and the directories it made (when they are empty), so a
// failed init leaves nothing that a later one would refuse.  (When the
// storage engine cannot create the database it ends the run itself, after
// removing the database files it made.)
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "admin.h"
#include "adminplatform.h"
#include "adminswap.h"
#include "company/record.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "storage/errtext.h"

#ifndef VX_DATADIR
#define VX_DATADIR ""
#endif

namespace fs = std::filesystem;

namespace vx::admin {
namespace {

constexpr const char* kBase = "veldrix";
constexpr const char* kHelpFile = "veldrx10.hlp";
constexpr const char* kTemplates[] = {"veldrix.lbl", "veldrix.1", "veldrix.2",
                                      "veldrix.3",   "veldrix.4", "veldrix.5"};

// The first of dirs that holds name, or "".
std::string findshipped(const std::string& name, std::initializer_list<std::string> dirs) {
  for (const auto& d : dirs) {
    if (d.empty()) continue;
    const std::string p = (fs::path(d) / name).string();
    if (filesys().isregular(p.c_str())) return p;
  }
  return {};
}

// dir/name, or "" when dir is unknown.
std::string subdir(const std::string& dir, const char* name) {
  return dir.empty() ? std::string() : (fs::path(dir) / name).string();
}

// Writes the settings block to a new file, durably.
std::string writesettings(const SettingsHeader& s) {
  const std::string name = std::string(kBase) + ".hdr";
  if (!settingscreate(name.c_str(), s)) return name + ": " + std::strerror(errnum);
  return {};
}

int fail(const std::string& why) {
  std::fprintf(stderr, "veldrix-admin init: %s\n", why.c_str());
  return kFailed;
}

// What one init has made so far, so that a failure can take it back.
struct Made {
  std::vector<fs::path> dirs;      // directories made, the innermost first
  fs::path from;                   // the working directory before init
  bool database = false;           // the database files may exist
  std::vector<std::string> files;  // other files made, in DIR
};

// Removes what made lists (the database files and the copies, then the
// directories that are still empty) and goes back to the working directory
// of before.  A file that cannot be removed is named on standard error.
// (A settings file that could not be written whole was removed by
// settingscreate.)
void undo(const Made& made) {
  std::vector<std::string> files = made.files;
  if (made.database)
    for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"}) files.push_back(kBase + std::string(ext));
  bool removed = false;
  for (const std::string& f : files) {
    if (!filesys().exists(f.c_str())) continue;
    if (filesys().remove(f.c_str()) != 0)
      std::fprintf(stderr, "veldrix-admin init: could not remove %s: %s\n", f.c_str(), std::strerror(errnum));
    else
      removed = true;
  }
  if (removed) filesys().syncdir(files.front().c_str());
  if (!made.from.empty() && ::chdir(made.from.c_str()) != 0) return;
  for (const fs::path& d : made.dirs) filesys().removedir(d.c_str());  // only when empty
}

// fail(why), then takes back what made lists.
int undofail(const Made& made, const std::string& why) {
  const int status = fail(why);
  undo(made);
  return status;
}

}  // namespace

int runinit(const Args& args) {
  const bool demo = args.has("--demo");
  const std::string dir = args.word(0, ".");

  // Shipped files are found beside this executable (a build tree) or in
  // the directory the installation puts them in.
  const std::string here = exedir();
  const std::string help = findshipped(kHelpFile, {here, VX_DATADIR});
  std::string tmpldir;
  {
    const char* kind = demo ? "templates" : "templates/plain";
    std::string first = findshipped(kTemplates[0], {subdir(here, kind), subdir(VX_DATADIR, kind)});
    if (!first.empty()) tmpldir = fs::path(first).parent_path().string();
  }

  Made made;
  std::error_code ec;
  made.from = fs::current_path(ec);
  // The directories that are not there yet, innermost first.
  for (fs::path d = fs::absolute(dir, ec).lexically_normal(); !ec && !d.empty() && d != d.parent_path();
       d = d.parent_path()) {
    if (present(d.string())) break;
    made.dirs.push_back(d);
  }
  // Outermost first.
  for (auto d = made.dirs.rbegin(); d != made.dirs.rend(); ++d)
    if (filesys().makedir(d->c_str()) != 0)
      return undofail(made, "cannot make " + d->string() + ": " + std::strerror(errnum));
  // The folder alone: the files are not there yet, and the program cannot
  // start before the settings, written last, are.
  const std::string busy = enterinstallation(dir, true, false);
  if (!busy.empty()) return undofail(made, busy);

  std::string taken;
  for (const char* ext : {".hdr", ".dt", ".nx0", ".nx1", ".nx2"}) {
    const std::string f = kBase + std::string(ext);
    if (present(f)) taken += (taken.empty() ? "" : ", ") + f;
  }
  if (!taken.empty()) return undofail(made, "not touching existing files in " + dir + ": " + taken);

  settoday(".");
  SettingsHeader s;
  settingsdefaults(s);

  made.database = true;
  adminplatform().setexitnote("veldrix-admin init: could not create the company database in " + dir);
  if (companycreate(kBase) != 1)
    return undofail(made, "could not add the product and SIC code indexes in " + dir);
  adminplatform().setexitnote("");

  int companies = 0;
  if (demo) {
    DbHandle h = btOpen(kBase);
    if (h <= 0) return undofail(made, "cannot open the new database in " + dir);
    companies = demofill(h, s);
    const int synced = btSync(h);
    const int closed = btClose(h);
    if (companies < 0)
      return undofail(made, "could not add the demonstration companies: " + std::string(errtext()));
    if (synced != 1 || closed != 1)
      return undofail(made, "could not write the demonstration companies: " + std::string(errtext()));
  }

  std::string copied, kept;
  for (const char* t : kTemplates) {
    if (tmpldir.empty()) break;
    std::string& list = present(t) ? kept : copied;
    if (&list == &copied) {
      std::string err = copynewfile((fs::path(tmpldir) / t).string(), t);
      if (!err.empty()) return undofail(made, err);
      made.files.push_back(t);
    }
    list += std::string(list.empty() ? "" : ", ") + t;
  }
  const bool helpkept = !help.empty() && present(kHelpFile);
  if (!help.empty() && !helpkept) {
    std::string err = copynewfile(help, kHelpFile);
    if (!err.empty()) return undofail(made, err);
    made.files.push_back(kHelpFile);
  }

  std::string err = writesettings(s);
  if (!err.empty()) return undofail(made, err);

  // Where the installation is, whatever way DIR was written.
  const std::string where = fs::current_path(ec).string();
  std::printf("created veldrix.hdr, veldrix.dt, veldrix.nx0, veldrix.nx1 and veldrix.nx2 in %s\n",
              ec ? dir.c_str() : where.c_str());
  if (demo) std::printf("added %d demonstration companies, named the codes and the forms\n", companies);
  if (!copied.empty()) std::printf("copied the templates %s\n", copied.c_str());
  if (!kept.empty()) std::printf("kept the existing %s\n", kept.c_str());
  if (helpkept)
    std::printf("kept the existing help file %s\n", kHelpFile);
  else if (help.empty())
    std::fprintf(stderr, "veldrix-admin init: warning: help file %s not found; F1 will show no help\n",
                 kHelpFile);
  else
    std::printf("copied the help file %s\n", kHelpFile);
  if (tmpldir.empty())
    std::fprintf(stderr,
                 "veldrix-admin init: warning: the label and form letter templates were not found; "
                 "none copied\n");
  return kDone;
}

}  // namespace vx::admin
