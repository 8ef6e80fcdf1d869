// The printer and the capture file behind the output engine.
//
// The printer is driven one byte at a time through the platform, with a
// status check after each byte, so a fault is caught at the byte where it
// happens and the same byte is sent again when the operator retries.
//
// The capture file goes through the file interface.  Offsets are in bytes;
// output.capoffset is where the next byte goes (the end of the file).
#include "reports/emitdevice.h"

#include <cerrno>
#include <cstring>

#include "console/colours.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "reports/output.h"
#include "storage/database.h"

namespace vx {

namespace {

constexpr size_t kTextCheck = 512;  // bytes of an old file that must be text
constexpr size_t kChunk = 512;      // bytes written per call in a new file

// The file call that just failed stands for a disk that is not ready.
bool diskfailure() { return errnum == EIO; }

void refuse(const char* fmt, const char* name) {
  ttyerror();
  ttyprintf(colour(COL_LRED), fmt, name);
}

void refuse2(const char* fmt, const char* name) {
  const char* reason = errtext();
  ttyerror();
  ttyprintf(colour(COL_LRED), fmt, name, reason);
}

// Says a failed write, cuts the file back to the start of the line being
// sent (so it holds whole lines only) and stops the output.
void writefailed() {
  if (errnum == 0 || errnum == ENOSPC || errnum == EFBIG) errnum = ERR_DISKFULL;
  const int reason = errnum;
  filesys().truncate(output.capture, output.capline);
  errnum = reason;
  ttyerror();
  ttyprintf(colour(COL_LRED), "printer error - %s", errtext());
  output.open = 0;
  output.failure = static_cast<int16_t>(reason);
}

int writeraw(const char* data, size_t n) {
  errnum = 0;
  const long w = filesys().writeat(output.capture, output.capoffset, data, n);
  if (w != static_cast<long>(n)) {
    writefailed();
    return 0;
  }
  output.capoffset += n;
  return 1;
}

}  // namespace

int emitprintercheck(uint8_t status) {
  const char* word;
  if (status & kPrinterIoError)
    word = "I/O error";
  else if (status & kPrinterOutOfPaper)
    word = "out of paper";
  else if (status & kPrinterTimeout)
    word = "timeout";
  else
    return 0;
  const int row = ttyrow(), col = ttycol();
  platform().printerinit(emitprinter);
  ttybell();
  ttymove(23, 1);
  ttyprintf(colour(COL_LRED), "printer %s. press any key to retry, ESC to stop report  - ", word);
  ttywait("printer_error");
  ttymsg23(colour(COL_LRED), "");
  ttymsg24(colour(COL_LRED), "");
  ttyrefresh();
  ttymove(row, col);
  if (ttyabort) {
    errnum = ERR_IO;
    output.open = 0;
    output.failure = ERR_IO;
    return 0;
  }
  return 1;
}

int emitprinterbyte(uint8_t byte) {
  for (;;) {
    const uint8_t st = platform().printersend(emitprinter, byte);
    if (!emitprintercheck(st)) return ttyabort ? 0 : 1;
  }
}

int emitcaptureopen() {
  const char* name = output.capname;
  FileSys& fs = filesys();
  if (fs.exists(name) && !fs.isregular(name)) {
    refuse("%s is not a regular file", name);
    return 0;
  }
  int fd;
  for (;;) {
    output.diskerror = 0;
    errnum = 0;
    fd = fs.open(name, false);
    if (fd < 0 && diskfailure()) output.diskerror = 1;
    if (!output.diskerror) break;
    ttybell();
    ttymsg23(colour(COL_LRED), "Disk drive error - retry? ");
    const int again = askyn(nullptr, "sys_disk_error");
    ttymsg23(colour(COL_LRED), "");
    if (again != 1) return 0;
  }
  if (fd < 0) {
    // Only a name that does not exist is made; an existing file that cannot
    // be opened is refused with the open's reason.
    if (!fs.exists(name)) fd = fs.open(name, true);
    if (fd < 0) {
      refuse2("can't open %s - %s", name);
      return 0;
    }
    output.capture = static_cast<int16_t>(fd);
    output.capoffset = 0;
    output.capnew = 1;
    output.caplast = 0;
    return 1;
  }
  unsigned char head[kTextCheck];
  const long got = fs.readat(fd, 0, head, sizeof head);
  for (long i = 0; i < got; ++i) {
    if (head[i] == 0 || head[i] > 127) {
      fs.close(fd);
      refuse("%s is not a text file - try some other file", name);
      return 0;
    }
  }
  const int64_t end = fs.size(fd);
  if (end < 0) {
    refuse2("couldn't go to the end of %s - %s", name);
    fs.close(fd);
    return 0;
  }
  output.capture = static_cast<int16_t>(fd);
  output.capoffset = static_cast<uint64_t>(end);
  output.capnew = 0;
  output.caplast = 0;
  return 1;
}

int emitcapturewrite(const char* data, size_t n) {
  if (output.capture < 0) return 0;
  if (!output.capnew) return writeraw(data, n);
  // A file made by this open gets CR before every LF that lacks one.
  char buf[2 * kChunk];
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = data[i];
    if (c == '\n' && output.caplast != '\r') buf[used++] = '\r';
    buf[used++] = c;
    output.caplast = static_cast<uint8_t>(c);
    if (used >= kChunk) {
      if (!writeraw(buf, used)) return 0;
      used = 0;
    }
  }
  return used == 0 || writeraw(buf, used);
}

void emitcaptureclose() {
  if (output.capture < 0) return;
  FileSys& fs = filesys();
  errnum = 0;
  if (fs.sync(output.capture) != 0) {
    if (errnum == 0 || errnum == ENOSPC) errnum = ERR_DISKFULL;
    ttyerror();
    ttyprintf(colour(COL_LRED), "printer error - %s", errtext());
  }
  fs.close(output.capture);
  output.capture = -1;
}

}  // namespace vx
