// Holder of the platform in use.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

namespace {
Platform* current = nullptr;
}

Platform& platform() {
  if (current == nullptr) {
    std::fputs("no platform installed\n", stdout);
    std::exit(1);
  }
  return *current;
}

void setplatform(Platform* p) { current = p; }

bool hasplatform() { return current != nullptr; }

}  // namespace vx
