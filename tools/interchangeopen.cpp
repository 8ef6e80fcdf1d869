// Opening an installation for the interchange commands.
#include <cstring>

#include "admin.h"
#include "interchange.h"
#include "platform/errnum.h"
#include "settings/settingsheader.h"

namespace vx::admin {

DbHandle openinstallation(const std::string& dir, std::string* why, bool writes) {
  *why = enterinstallation(dir, writes);
  if (!why->empty()) return 0;
  if (!settingsload("veldrix.hdr", &settings)) {
    *why = std::string("veldrix.hdr: cannot be read") + (errnum > 0 ? ": " : "") +
           (errnum > 0 ? std::strerror(errnum) : "");
    return 0;
  }
  // An import is one long run of adds synced once at the end: through the
  // journal every byte would be written twice and held in memory between
  // its commits, so it writes the files directly, as before (a run cut
  // off leaves them marked for recover).
  if (writes) btUseJournal(false);
  DbHandle h = writes ? btOpen("veldrix") : btOpenRead("veldrix");
  if (h == 0 || btRecLen(h) != static_cast<int>(sizeof(CompanyRecord))) {
    if (h != 0) btClose(h);
    *why = "the company database in " + dir + " cannot be opened (veldrix-admin check says why)";
    return 0;
  }
  return h;
}

}  // namespace vx::admin
