// Texts for the process's error number (vx::errnum).
#include <cstdio>
#include <cstring>

#include "platform/errnum.h"
#include "storage/errtext.h"

namespace vx {

namespace {

// Turns the current errnum into text in one static buffer. The table is searched first; numbers it
// lacks fall through to the -40 text, the system's texts for 1 to 33, or a plain number.
// errsubroutine stores the name that the -40 text uses, so it must be called before errtext.
char textbuf[128];
char subname[64];

struct Text {
  int num;
  const char* text;
};

const Text texts[] = {
    {0, "OK"},
    {-1, "bad key"},
    {-2, "bad record offset"},
    {-22, "bad record offset"},
    {-5, "not a rel file"},
    {-6, "incorrect record length"},
    {-26, "incorrect record length"},
    {-7, "incorrect number of records"},
    {-8, "bad file header"},
    {-28, "bad file header"},
    {-9, "duplicate key(s)"},
    {-15, "no more room"},
    {-16, "on file"},
    {-17, "not on file"},
    {-18, "end of file"},
    {-21, "bad file pointer"},
    {-25, "not a hash file"},
    {-27, "incorrect key length"},
    {-29, "incorrect number of buckets"},
    {-30, "keylen > reclen"},
    {-39, "not supported"},
    {-41, "bad date"},
    {-42, "not a number"},
    {-43, "unexpected fraction"},
    {-44, "number too big"},
    {-45, "fraction too long"},
    {-46, "out of disk space"},
    {-47, "I/O error"},
    {-48, "damaged file: run veldrix-admin check"},
};

}  // namespace

void errsubroutine(const char* name) {
  // A null name is stored as empty, and one longer than 63 characters is cut.
  std::snprintf(subname, sizeof subname, "%s", name != nullptr ? name : "");
}

const char* errtext() {
  int n = errnum;
  for (const Text& t : texts) {
    if (t.num == n) {
      std::snprintf(textbuf, sizeof textbuf, "%s", t.text);
      return textbuf;
    }
  }
  if (n == -40) {
    std::snprintf(textbuf, sizeof textbuf, "subroutine error in %s", subname);
    // A second -40 without a new errsubroutine call therefore ends after "in ".
    subname[0] = 0;
  } else if (n >= 1 && n <= 33) {
    std::snprintf(textbuf, sizeof textbuf, "%s", std::strerror(n));
  } else {
    // For example, -3 gives "error -3" and 34 gives "error 34".
    std::snprintf(textbuf, sizeof textbuf, "error %d", n);
  }
  return textbuf;
}

}  // namespace vx
