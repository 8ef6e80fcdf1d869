// Code page 437 <-> UTF-8.  The reverse table is built once from the
// forward one.
#include "console/utf8.h"

#include <unordered_map>

#include "platform/terminal_cp437.h"

namespace vx {

namespace {

// The character that byte b stands for.  Bytes 0x20-0x7E are ASCII; the
// control bytes keep their own code points too, so text with a tab or a
// line end stays plain text outside (the table's graphic symbols are for
// the screen).
char32_t unicodeof(unsigned char b) {
  if (b < 0x20 || b == 0x7F) return b;
  return kCp437Unicode[b];
}

const std::unordered_map<char32_t, char>& reverse() {
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    for (int b = 0; b < 256; ++b) t.emplace(unicodeof(static_cast<unsigned char>(b)), static_cast<char>(b));
    return t;
  }();
  return table;
}

// Decodes one character at text[i]; advances i.  False on invalid UTF-8.
bool decode(std::string_view text, size_t& i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  int more;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    more = 1, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    more = 2, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    more = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (i + static_cast<size_t>(more) >= text.size()) return false;  // cut short
  for (int k = 1; k <= more; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += static_cast<size_t>(more) + 1;
  return true;
}

}  // namespace

std::string cp437toutf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) pututf8(out, unicodeof(static_cast<unsigned char>(ch)));
  return out;
}

bool utf8tocp437(std::string_view text, std::string* out, int* unmapped) {
  std::string result;
  result.reserve(text.size());
  int missing = 0;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c;
    if (!decode(text, i, c)) return false;
    auto it = reverse().find(c);
    if (it == reverse().end()) {
      result += '?';
      ++missing;
    } else {
      result += it->second;
    }
  }
  *out = std::move(result);
  if (unmapped != nullptr) *unmapped += missing;
  return true;
}

bool utf8valid(std::string_view text) {
  size_t i = 0;
  char32_t c;
  while (i < text.size())
    if (!decode(text, i, c)) return false;
  return true;
}

}  // namespace vx
