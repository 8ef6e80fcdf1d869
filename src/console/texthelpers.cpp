// Text helpers for headings and menus: centring a text
// in a width, comparing two characters without regard to case, and a rule
// of dashes.  Widths are in columns, at most 132 (a wide printer line).
#include <cstring>

#include "console/strutil.h"

namespace vx {

namespace {
constexpr int kMaxWidth = 132;
char centerbuf[kMaxWidth + 2];
}  // namespace

const char* center(int width, const char* text) {
  if (text == nullptr) text = "";
  if (width > kMaxWidth) width = kMaxWidth;
  const size_t len = std::strlen(text);
  if (len > static_cast<size_t>(kMaxWidth)) return text;
  const int pad = (width + 1 - static_cast<int>(len)) / 2;
  if (pad <= 0) return text;
  // pad + len <= (133 + len) / 2 <= 132: it always fits.
  std::memset(centerbuf, ' ', static_cast<size_t>(pad));
  std::memcpy(centerbuf + pad, text, len + 1);
  return centerbuf;
}

int chcmpi(int a, int b) { return lower(a) - lower(b); }

const char* dashes(int n) { return repchar(n, '-'); }

}  // namespace vx
