// Ending the run from the storage engine (see fatal.h).
#include "storage/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace vx {

void stfatal(const char* line, int status) {
  if (hasplatform()) {
    if (line[0] != 0) platform().writeout(line);
    platform().exitprocess(status);
  }
  std::fputs(line, stdout);
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace vx
