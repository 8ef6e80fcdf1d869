// The help file: opened once at start-up and read from the offsets of the
// topic table.  Offsets are byte positions and line ends are taken as they
// are (a CR before the LF stays).  The file is read through the file
// interface, a block at a time into a small buffer.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "help/help.h"
#include "help/helpfile.h"
#include "platform/fileio.h"

namespace vx {

namespace {

constexpr size_t kHelpBlock = 4096;

int helpfd = -1;        // the open help file, or -1
uint64_t helppos = 0;   // offset of the next byte to read
char block[kHelpBlock]; // bytes blockstart .. blockstart + blocklen - 1 of the file
uint64_t blockstart = 0;
size_t blocklen = 0;

// The byte at helppos, moving past it; -1 at the end of the file or on a
// read error.
int nextbyte() {
  if (helppos < blockstart || helppos - blockstart >= blocklen) {
    const long r = filesys().readat(helpfd, helppos, block, sizeof block);
    blockstart = helppos;
    blocklen = r > 0 ? static_cast<size_t>(r) : 0;
    if (blocklen == 0) return -1;
  }
  return static_cast<unsigned char>(block[helppos++ - blockstart]);
}

}  // namespace

int helpopen(const char* name) {
  helpclose();
  helpfd = filesys().openread(name);
  if (helpfd < 0 && kHelpInstallDir[0] != '\0' && std::strchr(name, '/') == nullptr) {
    const std::string installed = std::string(kHelpInstallDir) + "/" + name;
    helpfd = filesys().openread(installed.c_str());
  }
  return helpfd >= 0 ? 1 : 0;
}

void helpclose() {
  if (helpfd >= 0) filesys().close(helpfd);
  helpfd = -1;
  helppos = 0;
  blockstart = 0;
  blocklen = 0;
}

bool helpisopen() { return helpfd >= 0; }

bool helpseek(uint32_t offset) {
  if (helpfd < 0 || offset > static_cast<uint32_t>(LONG_MAX)) return false;
  helppos = offset;
  return true;
}

int helpreadline(char* line) {
  if (helpfd < 0) return -1;
  int n = 0;
  while (n < kHelpReadMax) {
    const int c = nextbyte();
    if (c < 0) {
      if (n == 0) return -1;  // a last line without a line feed is kept
      break;
    }
    if (c == '\n') break;
    line[n++] = static_cast<char>(c);
  }
  line[n] = '\0';
  return n;
}

}  // namespace vx
