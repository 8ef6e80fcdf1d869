// recover's mend of a settings file it cannot read (adminsettingsmend.cpp).
#pragma once

#include <string>

namespace vx::admin {

// What is wrong with veldrix.hdr in the current folder so that the
// program cannot read it: "" when it reads (560 bytes or more, version
// 4363), else a phrase ("missing", "559 bytes, the settings block needs
// 560", "version 4362, this system reads version 4363").
std::string settingsfault();

// Rebuilds veldrix.hdr from the defaults of a new installation, keeping
// every code name and form name of the old file that can still be read (a
// whole slot of printable text).  The old file, when there is one, is kept
// first in the folder backup (made when missing; through a symbolic link,
// the file it leads to).  The new block replaces the old through the
// crash-safe replace, locked before it takes the name.  Returns "" with
// *kept the number of names kept; else why it could not, the old file then
// as it was.
std::string mendsettings(const std::string& backup, int* kept);

}  // namespace vx::admin
