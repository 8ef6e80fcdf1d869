// The dial string: what the modem is told to dial for a stored phone
// number.
#include "phone/phone.h"

namespace vx {

namespace {
// Characters of a phone number slot (21 bytes, the last the zero).
constexpr int kNumberMax = 20;
}  // namespace

int dialstring(const char* number, char* out) {
  int end = 0;
  int digits = 0;
  while (end < kNumberMax && number[end] != 0 && number[end] != 'x' && number[end] != 'X') {
    if (number[end] >= '0' && number[end] <= '9') ++digits;
    ++end;
  }
  int n = 0;
  if (digits == 10) out[n++] = '1';  // long distance
  for (int i = 0; i < end; ++i) {
    const char c = number[i];
    if ((c >= '0' && c <= '9') || c == ',') out[n++] = c;
  }
  out[n++] = '\r';
  out[n] = 0;
  return n;
}

}  // namespace vx
