// Copying text into and out of fixed zero-terminated slots.
#include "console/slots.h"

#include <cstring>

namespace vx {

void slotput(char* slot, size_t size, const char* text) {
  if (size == 0) return;
  std::memset(slot, 0, size);
  if (text == nullptr) return;
  std::memcpy(slot, text, strnlen(text, size - 1));
}

std::string slottext(const char* slot, size_t size) {
  if (size == 0) return {};
  return std::string(slot, strnlen(slot, size - 1));
}

}  // namespace vx
