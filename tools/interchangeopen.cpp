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
  // A command that writes (the import) keeps the redo journal, so that a
  // run cut off leaves the database as of its last sync.
  if (writes) btUseJournal(true);
  DbHandle h = writes ? btOpen("veldrix") : btOpenRead("veldrix");
  if (h == 0 || btRecLen(h) != static_cast<int>(sizeof(CompanyRecord))) {
    if (h != 0) btClose(h);
    *why = "the company database in " + dir + " cannot be opened (veldrix-admin check says why)";
    return 0;
  }
  return h;
}

}  // namespace vx::admin
