// The start-up open: the settings file, the settings applied, the company
// database.  Nothing is on the screen yet, so every failure is a plain line
// on standard output followed by exit status 1.
#include "shell/startopen.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "company/companydb.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/platform.h"
#include "reports/output.h"
#include "settings/settingsheader.h"
#include "settings/settingsrange.h"
#include "storage/database.h"
#include "storage/dblock.h"
#include "storage/errtext.h"

namespace vx {

namespace {

[[noreturn]] void fatal(const std::string& text) {
  settingsclose();
  dbUnlock();
  platform().writeout(text);
  platform().exitprocess(1);
  std::abort();  // exitprocess does not return
}

}  // namespace

void openbase(const char* base) {
  settoday(".");
  const std::string b = base;
  const std::string path = b + ".hdr";
  // One copy of the program per folder: a second would overwrite what the
  // first one writes.  The locks are held until the exit.
  if (!dbLock(base, true)) {
    if (dbLockHolder(".") == DbHolder::AdminTool)
      fatal("veldrix-admin is working on the files here: start veldrix when it has finished\n");
    fatal("veldrix is already running in this folder\n");
  }
  if (!settingsopen(path.c_str())) {
    const bool missing = errnum == ENOENT;
    fatal("can't open " + path + "\n" + path + ": " + std::strerror(errnum) + "\n" +
          "VELDRIX expects to see the following files:\n" +
          "    " + b + ".hdr\n" +
          "    " + b + ".dt\n" +
          "    " + b + ".nx0\n" +
          "    " + b + ".nx1\n" +
          "    " + b + ".nx2\n\n" +
          (missing ? "\"veldrix-admin init\" makes them here (--demo adds sample companies)\n" : ""));
  }
  if (!settingsread()) fatal("can't read " + path + " - file corrupted, use backup data\n");
  if (settings.version != kSettingsVersion) fatal("wrong data file version - use convert pgm\n");
  // Values the parameter pages would never store are read as their
  // defaults (the file is left as it is until the next save).
  settingsmend(settings);
  settingsapply();
  emitsettings();
  // A database whose records are not company records is as unusable as a
  // damaged one (companyopen refuses both).
  if (!companyopen(base)) {
    // The described line, then the file and what is wrong with it, then the
    // way back.
    const std::string& why = btOpenError();
    fatal("can't open " + b + " - file corrupted, use backup data\n" + (why.empty() ? "" : why + "\n") +
          "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies "
          "they hold\n");
  }
}

std::string closebase() {
  std::string why;
  if (!companyclose()) why = errtext();
  settingsclose();
  dbUnlock();
  return why;
}

}  // namespace vx
