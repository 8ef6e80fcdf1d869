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

std::string dialcommandnumber(const char* number) {
  char out[kDialMax + 1];
  const int n = dialstring(number, out);
  std::string text(out, static_cast<size_t>(n - 1));
  int first = 0;
  while (first < kNumberMax && number[first] == ' ') ++first;
  if (first == kNumberMax || number[first] != '+') return text;
  // "+" and the country code: the digits as written, no long-distance "1".
  int digits = 0;
  for (int i = 0; i < kNumberMax && number[i] != 0 && number[i] != 'x' && number[i] != 'X'; ++i)
    if (number[i] >= '0' && number[i] <= '9') ++digits;
  if (digits == 10) text.erase(0, 1);
  return "+" + text;
}

}  // namespace vx
