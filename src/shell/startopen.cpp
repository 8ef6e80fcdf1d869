// The start-up open: the settings file, the settings applied, the company
// database.  Nothing is on the screen yet, so every failure is a plain line
// on standard output followed by exit status 1.
#include "shell/startopen.h"

#include <cstdlib>
#include <string>

#include "company/companydb.h"
#include "dates/dates.h"
#include "platform/platform.h"
#include "settings/settingsheader.h"

namespace vx {

namespace {

[[noreturn]] void fatal(const std::string& text) {
  settingsclose();
  platform().writeout(text);
  platform().exitprocess(1);
  std::abort();  // exitprocess does not return
}

}  // namespace

void openbase(const char* base) {
  settoday(".");
  const std::string b = base;
  const std::string path = b + ".hdr";
  if (!settingsopen(path.c_str())) {
    fatal("can't open " + path + "\n" +
          "VELDRIX expects to see the following files:\n" +
          "    " + b + ".hdr\n" +
          "    " + b + ".dt\n" +
          "    " + b + ".nx0\n" +
          "    " + b + ".nx1\n" +
          "    " + b + ".nx2\n\n");
  }
  if (!settingsread()) fatal("can't read " + path + " - file corrupted, use backup data\n");
  if (settings.version != kSettingsVersion) fatal("wrong data file version - use convert pgm\n");
  settingsapply();
  // A database whose records are not company records is as unusable as a
  // damaged one (companyopen refuses both).
  if (!companyopen(base)) fatal("can't open " + b + " - file corrupted, use backup data\n" + "run \"veldrix-admin recover\" in this folder to rebuild the files from the companies they hold\n");
}

void closebase() {
  companyclose();
  settingsclose();
}

}  // namespace vx
