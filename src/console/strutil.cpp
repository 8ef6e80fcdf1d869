// Small string utilities (see strutil.h).  Texts are bytes; only the ASCII
// letters take part in case folding, so line-drawing and other high bytes
// pass through untouched.
#include "console/strutil.h"

#include <cstdlib>
#include <cstring>

#include "platform/errnum.h"
#include "platform/platform.h"

namespace vx {

namespace {

constexpr int kRepMax = 132;  // the widest line: a wide printer's
char repbuf[kRepMax + 1];
char centerbuf[kRepMax + 2];

// The one empty string strsave hands out for "".
char sharedempty[1] = {0};

}  // namespace

int lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int upper(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

std::string strlowered(std::string text) {
  for (char& c : text) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
  return text;
}

char* strlower(char* s) {
  if (s == nullptr) return s;
  for (char* p = s; *p; ++p) *p = static_cast<char>(lower(static_cast<unsigned char>(*p)));
  return s;
}

char* strupper(char* s) {
  if (s == nullptr) return s;
  for (char* p = s; *p; ++p) *p = static_cast<char>(upper(static_cast<unsigned char>(*p)));
  return s;
}

int wordindex(int ch, const char* list) {
  if (list == nullptr) return 0;
  const int want = lower(ch);
  int item = 0;
  const char* p = list;
  while (*p) {
    while (*p == ' ') ++p;
    // Trailing blanks end here; without this test a ch of 0 would match the terminator as if it
    // were an item.
    if (!*p) break;
    ++item;
    if (lower(static_cast<unsigned char>(*p)) == want) return item;
    while (*p && *p != ' ') ++p;
  }
  return 0;
}

void initials(const char* list, char* out, size_t outsize) {
  size_t n = 0;
  auto put = [&](char c) {
    // One byte is always held back for the final zero: with outsize 5, at most four characters are
    // stored. A full buffer drops the rest, possibly between a comma and its blank.
    if (n + 1 < outsize) out[n++] = c;
  };
  if (list != nullptr) {
    const char* p = list;
    while (*p) {
      while (*p == ' ') ++p;
      if (!*p) break;
      put(*p);
      // This looks at the character after the initial, not for a further item. "b n" gives "b, n",
      // but "Busy Ok" gives "B, O, " because the k follows the O.
      if (p[1] != 0) {
        put(',');
        put(' ');
      }
      while (*p && *p != ' ') ++p;
    }
  }
  out[n] = 0;
}

const char* repchar(int n, int ch) {
  if (n < 0) n = 0;
  if (n > kRepMax) n = kRepMax;
  std::memset(repbuf, static_cast<unsigned char>(ch), static_cast<size_t>(n));
  // With n at its limit of 132 the zero lands in the last byte of repbuf.
  repbuf[n] = 0;
  return repbuf;
}

const char* dashes(int n) { return repchar(n, '-'); }

const char* center(int width, const char* text) {
  if (text == nullptr) text = "";
  if (width > kRepMax) width = kRepMax;
  const size_t len = std::strlen(text);
  if (len > static_cast<size_t>(kRepMax)) return text;
  const int pad = (width + 1 - static_cast<int>(len)) / 2;
  if (pad <= 0) return text;
  // pad + len <= (133 + len) / 2 <= 132: it always fits.
  std::memset(centerbuf, ' ', static_cast<size_t>(pad));
  std::memcpy(centerbuf + pad, text, len + 1);
  return centerbuf;
}

int chcmpi(int a, int b) { return lower(a) - lower(b); }

char* strsave(const char* s) {
  if (s == nullptr) return nullptr;
  // Every empty text gets the same pointer, so writing through one result would change them all.
  if (*s == 0) return sharedempty;
  const size_t len = std::strlen(s);
  char* copy = static_cast<char*>(std::malloc(len + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, s, len + 1);
  return copy;
}

void strfree(char* s) {
  // The address is compared, not the content: sharedempty did not come from malloc and must not
  // reach free, whereas an empty value copied by envget did and is released.
  if (s != nullptr && s != sharedempty) std::free(s);
}

char* envget(char* name) {
  if (name == nullptr) return nullptr;
  // The caller's own array is changed, even when the variable turns out not to be set, so a string
  // literal cannot be passed.
  strupper(name);
  const char* value = platform().envvar(name);
  if (value == nullptr) return nullptr;
  const size_t len = std::strlen(value);
  char* copy = static_cast<char*>(std::malloc(len + 1));
  if (copy == nullptr) {
    // Only this path sets errnum, and no path clears it. To tell a memory failure from an unset
    // variable, the caller must reset errnum beforehand.
    errnum = ERR_NOMEM;
    return nullptr;
  }
  std::memcpy(copy, value, len + 1);
  return copy;
}

int leaddigits(const char* s) {
  int n = 0;
  if (s != nullptr)
    while (s[n] >= '0' && s[n] <= '9') ++n;
  return n;
}

const char* skipblanks(const char* s) {
  if (s != nullptr)
    while (*s == ' ') ++s;
  return s;
}

// The result points into s, so a heap copy must still be released through its original pointer.
char* skipblanks(char* s) {
  if (s != nullptr)
    while (*s == ' ') ++s;
  return s;
}

}  // namespace vx
