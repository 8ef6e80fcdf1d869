// The end of a run whose invariant checks failed (see invariant.h).
#include "storage/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

void stbroken(const char* where, const char* what) {
  std::fprintf(stderr, "invariant broken in %s: %s\n", where, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vx
