// Loading a template file: the whole file read through the file interface
// into one zero-terminated text of code page 437 (what the records hold),
// and its line feeds counted.  An editor of today writes UTF-8: a file
// that is valid UTF-8 is converted, one that is not is taken as code page
// 437 bytes as they are.  The file comes from the operator's editor and is
// not trusted: its length is bounded before any memory is taken, and only
// the bytes actually read are looked at.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/screen.h"
#include "console/utf8.h"
#include "platform/fileio.h"
#include "reports/template.h"

namespace vx {

TemplateText formtemplate;

namespace {

// The error bell and the message on the current row in red; returns 0.
int complain(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int complain(const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  ttyerror();
  ttyputs(colour(COL_LRED), text);
  return 0;
}

// The code point of the UTF-8 character at text[i] (valid UTF-8), and its
// length in *len.
char32_t codepointat(std::string_view text, size_t i, size_t* len) {
  const auto b = static_cast<unsigned char>(text[i]);
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < n && i + k < text.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  *len = n;
  return c;
}

// Converts the UTF-8 template text to code page 437 into *out.  Returns
// true; false after saying on row 24 which line holds a character code
// page 437 lacks.
bool fromutf8(const char* name, std::string_view text, std::string* out) {
  int unmapped = 0;
  if (utf8tocp437(text, out, &unmapped) && unmapped == 0) return true;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const char32_t c = codepointat(text, i, &len);
    std::string one;
    int missing = 0;
    utf8tocp437(text.substr(i, len), &one, &missing);
    if (missing > 0) {
      ttyerror();
      ttyprintf(colour(COL_LRED), "%.20s line %d: U+%04X is not a letter of code page 437", name,
                line, static_cast<unsigned>(c));
      return false;
    }
    if (c == '\n') ++line;
    i += len;
  }
  return false;
}

}  // namespace

void releasetemplate() {
  delete[] formtemplate.text;
  formtemplate = TemplateText{};
}

void templatereset() { releasetemplate(); }

int loadtemplate(const char* name) {
  releasetemplate();
  FileSys& fs = filesys();
  // A directory or a device is no template: it cannot be opened as one.
  if (!fs.isregular(name)) return complain("Can't open %s", name);
  const int fd = fs.openread(name);
  if (fd < 0) return complain("Can't open %s", name);
  const int64_t size = fs.size(fd);
  if (size < 0) {
    fs.close(fd);
    return complain("Can't read %s", name);
  }
  size_t length = static_cast<size_t>(size);
  char* text = size > static_cast<int64_t>(kTemplateMax) ? nullptr : new (std::nothrow) char[length + 1];
  if (text == nullptr) {
    fs.close(fd);
    return complain("Not enough memory for %s", name);
  }
  size_t got = 0;
  while (got < length) {
    const long r = fs.readat(fd, got, text + got, length - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r) < length - got ? static_cast<size_t>(r) : length - got;
  }
  fs.close(fd);
  if (got < length) {
    delete[] text;
    return complain("Can't read %s", name);
  }
  if (std::memchr(text, 0, length) != nullptr) {
    delete[] text;
    return complain("%s is not an ASCII file", name);
  }
  size_t high = 0;
  while (high < length && static_cast<unsigned char>(text[high]) < 0x80) ++high;
  if (high < length && utf8valid(std::string_view(text, length))) {
    std::string converted;
    if (!fromutf8(name, std::string_view(text, length), &converted)) {
      delete[] text;
      return 0;
    }
    // Code page 437 is never longer than its UTF-8.
    length = converted.size();
    std::memcpy(text, converted.data(), length);
  }
  int lines = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '\n') ++lines;
  text[length] = 0;
  formtemplate.text = text;
  formtemplate.length = length;
  formtemplate.lines = lines;
  return 1;
}

}  // namespace vx
