// The help file: opened once at start-up and read from the offsets of the
// topic table.  Offsets are byte positions, so the file is read in binary
// mode and line ends are taken as they are (a CR before the LF stays).
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "help/help.h"
#include "help/helpfile.h"

namespace vx {

namespace {

std::FILE* helpfile = nullptr;

}  // namespace

int helpopen(const char* name) {
  helpclose();
  helpfile = std::fopen(name, "rb");
  if (helpfile == nullptr && kHelpInstallDir[0] != '\0' && std::strchr(name, '/') == nullptr) {
    const std::string installed = std::string(kHelpInstallDir) + "/" + name;
    helpfile = std::fopen(installed.c_str(), "rb");
  }
  return helpfile != nullptr ? 1 : 0;
}

void helpclose() {
  if (helpfile != nullptr) std::fclose(helpfile);
  helpfile = nullptr;
}

bool helpisopen() { return helpfile != nullptr; }

bool helpseek(uint32_t offset) {
  if (helpfile == nullptr || offset > static_cast<uint32_t>(LONG_MAX)) return false;
  return std::fseek(helpfile, static_cast<long>(offset), SEEK_SET) == 0;
}

int helpreadline(char* line) {
  if (helpfile == nullptr) return -1;
  int n = 0;
  while (n < kHelpReadMax) {
    const int c = std::fgetc(helpfile);
    if (c == EOF) {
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
