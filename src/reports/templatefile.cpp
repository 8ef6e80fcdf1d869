// Loading a template file: the whole file read through the file interface
// into one zero-terminated text, checked to be 7-bit text, and its line
// feeds counted.  The file comes from the operator's editor and is not
// trusted: its length is bounded before any memory is taken, and only the
// bytes actually read are looked at.
#include <cstdarg>
#include <cstdio>
#include <new>

#include "console/colours.h"
#include "console/screen.h"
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
  const size_t length = static_cast<size_t>(size);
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
  int lines = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == 0 || b > 127) {
      delete[] text;
      return complain("%s is not an ASCII file", name);
    }
    if (b == '\n') ++lines;
  }
  text[length] = 0;
  formtemplate.text = text;
  formtemplate.length = length;
  formtemplate.lines = lines;
  return 1;
}

}  // namespace vx
