// The start-up open: the settings file, the settings applied, the company
// database.  Nothing is on the screen yet, so every failure is a plain line
// on standard output followed by exit status 1.
#include "shell/startopen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "company/record.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "platform/platform.h"
#include "shell/settingsheader.h"
#include "storage/database.h"

namespace vx {

int dbhandle = 0;
int curindex = 0;

int fileopen(const char* path, int access, int permission) {
  int flags = 0;
  switch (access & 0x3) {
    case FO_WRONLY: flags = O_WRONLY; break;
    case FO_RDWR: flags = O_RDWR; break;
    default: flags = O_RDONLY; break;
  }
  if (access & FO_CREATE) flags |= O_CREAT;
  if (access & FO_TRUNC) flags |= O_TRUNC;
  if (access & FO_EXCL) flags |= O_EXCL;
  if (access & FO_APPEND) flags |= O_APPEND;
  flags |= O_CLOEXEC;
  mode_t mode = 0;
  if (permission & FP_READ) mode |= S_IRUSR | S_IRGRP | S_IROTH;
  if (permission & FP_WRITE) mode |= S_IWUSR | S_IWGRP | S_IWOTH;
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) errnum = errno;
  return fd;
}

int fileclose(int handle) {
  if (::close(handle) != 0) {
    errnum = errno;
    return -1;
  }
  return 0;
}

namespace {

[[noreturn]] void fatal(const std::string& text) {
  settingsclose();
  platform().writeout(text);
  platform().exitprocess(1);
  std::abort();  // exitprocess does not return
}

}  // namespace

void openbase(const char* base) {
  settoday(".");
  const std::string b = base;
  const std::string path = b + ".hdr";
  settingsfile = fileopen(path.c_str(), FO_RDWR | FO_BINARY);
  if (settingsfile < 0) {
    fatal("can't open " + path + "\n" +
          "VELDRIX expects to see the following files:\n" +
          "    " + b + ".hdr\n" +
          "    " + b + ".dt\n" +
          "    " + b + ".nx0\n" +
          "    " + b + ".nx1\n" +
          "    " + b + ".nx2\n\n");
  }
  if (!settingsread()) fatal("can't read " + path + " - file corrupted, use backup data\n");
  if (settings.version != kSettingsVersion) fatal("wrong data file version - use convert pgm\n");
  settingsapply();
  dbhandle = btOpen(base);
  // Every page reads whole records into the one company buffer, so a
  // database whose records are of another length is as unusable as a
  // damaged one.
  if (dbhandle != 0 && btRecLen(dbhandle) != static_cast<int>(sizeof(CompanyRecord))) {
    btClose(dbhandle);
    dbhandle = 0;
  }
  if (dbhandle == 0) fatal("can't open " + b + " - file corrupted, use backup data\n");
  curindex = 0;
}

void settingsapply() {
  ttysetoptions(settings.bells != 0, settings.snow != 0, settings.mono != 0,
                settings.ibmprinter != 0);
}

void closebase() {
  if (dbhandle != 0) btClose(dbhandle);
  dbhandle = 0;
  settingsclose();
}

}  // namespace vx
