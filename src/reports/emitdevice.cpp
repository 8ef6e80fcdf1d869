// The printer and the capture file behind the output engine.
//
// The printer is driven one byte at a time through the platform, with a
// status check after each byte, so a fault is caught at the byte where it
// happens and the same byte is sent again when the operator retries.
//
// The capture file goes through the file interface and a write buffer of
// its own.  Offsets are in bytes; output.capoffset is where the next byte
// goes (the end of the file once the buffer is written).
#include "reports/emitdevice.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/utf8.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "reports/output.h"
#include "storage/errtext.h"

namespace vx {

namespace {

constexpr size_t kTextCheck = 512;  // bytes of an old file that must be text

// The file call that just failed stands for a disk that is not ready.
bool diskfailure() { return errnum == EIO; }

// The first n bytes of a file hold text: no byte 0, and valid UTF-8 (plain
// ASCII is).  cut: the file goes on after them, so a character cut at the
// end is no fault.
bool looksliketext(const char* head, size_t n, bool cut) {
  if (std::memchr(head, 0, n) != nullptr) return false;
  if (cut) {
    // Back over the continuation bytes at the end to the start of the
    // last character; it is left out when its bytes are not all there.
    size_t start = n;
    while (start > 0 && n - start < 4 && (static_cast<unsigned char>(head[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start > 0) {
      const unsigned char lead = static_cast<unsigned char>(head[start - 1]);
      const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (want > n - start + 1) n = start - 1;
    }
  }
  return utf8valid(std::string_view(head, n));
}

// The error bell, then the message on the current row in red.
void refuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void refuse(const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  ttyerror();
  ttyputs(colour(COL_LRED), text);
}

// The capture file's write buffer.  Lines go out in one write when it is
// full (at the start of a line without room for a longest one), before the
// engine or the report driver waits for the operator, and at the end of a
// report and at the close.  Fixed arrays, so memory does not grow with the
// report.  buffered[0] is at file offset output.capoffset - used.
//
// marks holds the file offsets where the buffered lines begin, so that a
// write that stores only part of the buffer can be cut back to the last
// whole line; markedbefore is the last line start before the buffer.
constexpr size_t kBufSize = 64 * 1024;
// A longest line, its text as UTF-8 (3 bytes a character at most) and
// every LF made CR LF.
constexpr size_t kLineBytes = 2 * (kMarginMax + 3 * kLineMax + kEolMax);
constexpr size_t kMarks = 4096;
char buffered[kBufSize];
size_t used = 0;
uint64_t marks[kMarks];
size_t nmarks = 0;
uint64_t markedbefore = 0;

// The buffer forgotten, as after it was written; the file ends at end.
void bufreset(uint64_t end) {
  used = 0;
  nmarks = 0;
  markedbefore = end;
}

// The last line start at or before stored (a file offset).
uint64_t wholeto(uint64_t stored) {
  uint64_t cut = markedbefore;
  for (size_t i = 0; i < nmarks && marks[i] <= stored; ++i) cut = marks[i];
  return cut;
}

// Says a failed write, cuts the file back to the last whole line it holds
// and stops the output.  stored: the file offset up to which the buffer's
// bytes reached the file.
void writefailed(uint64_t stored) {
  if (errnum == 0 || errnum == ENOSPC || errnum == EFBIG) errnum = ERR_DISKFULL;
  const int reason = errnum;
  const uint64_t cut = wholeto(stored);
  filesys().truncate(output.capture, cut);
  errnum = reason;
  ttyerror();
  ttyprintf(colour(COL_LRED), "printer error - %s", errtext());
  output.open = 0;
  output.failure = static_cast<int16_t>(reason);
  // The next report (which tries the file again) goes on from the cut.
  output.capoffset = cut;
  output.capline = cut;
  bufreset(cut);
}

// Writes the buffer.  Returns 1 when all of it reached the file (or it was
// empty); 0 after writefailed.
int bufflush() {
  if (used == 0) return 1;
  const uint64_t at = output.capoffset - used;
  errnum = 0;
  const long w = filesys().writeat(output.capture, at, buffered, used);
  if (w != static_cast<long>(used)) {
    writefailed(at + (w > 0 ? static_cast<uint64_t>(w) : 0));
    return 0;
  }
  bufreset(output.capoffset);
  // A line being sent still starts at output.capline.
  if (output.capline < output.capoffset) markedbefore = output.capline;
  return 1;
}

// n bytes into the buffer, which is written out whenever it fills.
int bufappend(const char* data, size_t n) {
  for (;;) {
    const size_t room = kBufSize - used;
    const size_t take = n < room ? n : room;
    std::memcpy(buffered + used, data, take);
    used += take;
    output.capoffset += take;
    if (take == n) return 1;
    data += take;
    n -= take;
    if (!bufflush()) return 0;
  }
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
  const std::string why = platform().printerreason(emitprinter);
  platform().printerinit(emitprinter);
  ttybell();
  if (!why.empty()) {
    ttyline(24);
    // "printer <word> - " and as much of the reason as fits column 79.
    const int room = 79 - 11 - static_cast<int>(std::strlen(word));
    ttyprintf(colour(COL_LRED), "printer %s - %.*s", word, room, why.c_str());
    ttyclreol(colour(COL_LRED));
  }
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

int emitprintersetup() {
  for (int i = 0; i < kSetupMax + 1 && output.setup[i] != 0; ++i)
    if (!emitprinterbyte(static_cast<uint8_t>(output.setup[i]))) return 0;
  return 1;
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
    // A capture file is the operator's to keep, print or edit: made like
    // screen.sav, not owner-only like the database.
    if (!fs.exists(name)) fd = fs.openshared(name);
    if (fd < 0) {
      refuse("can't open %s - %s", name, errtext());
      return 0;
    }
    output.capture = static_cast<int16_t>(fd);
    output.capoffset = 0;
    bufreset(0);
    output.capnew = 1;
    output.caplast = 0;
    return 1;
  }
  char head[kTextCheck];
  const long got = fs.readat(fd, 0, head, sizeof head);
  if (got > 0 && !looksliketext(head, static_cast<size_t>(got), got == static_cast<long>(sizeof head))) {
    fs.close(fd);
    refuse("%s is not a text file - try some other file", name);
    return 0;
  }
  const int64_t end = fs.size(fd);
  if (end < 0) {
    refuse("couldn't go to the end of %s - %s", name, errtext());
    fs.close(fd);
    return 0;
  }
  output.capture = static_cast<int16_t>(fd);
  output.capoffset = static_cast<uint64_t>(end);
  bufreset(output.capoffset);
  output.capnew = 0;
  output.caplast = 0;
  return 1;
}

void emitcaptureline() {
  output.capline = output.capoffset;
  if (output.capture < 0 || !output.open) return;
  if ((kBufSize - used < kLineBytes || nmarks == kMarks) && !bufflush()) return;
  if (nmarks == 0 || marks[nmarks - 1] != output.capoffset) marks[nmarks++] = output.capoffset;
}

int emitcapturewrite(const char* data, size_t n) {
  if (output.capture < 0) return 0;
  if (n == 0) return 1;
  if (!output.capnew) return bufappend(data, n);
  // A file made by this open gets CR before every LF that lacks one.
  const char* end = data + n;
  while (data < end) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
    const char* stop = lf != nullptr ? lf : end;
    if (stop > data) {
      if (!bufappend(data, static_cast<size_t>(stop - data))) return 0;
      output.caplast = static_cast<uint8_t>(stop[-1]);
    }
    if (lf == nullptr) break;
    if (output.caplast != '\r' && !bufappend("\r", 1)) return 0;
    if (!bufappend("\n", 1)) return 0;
    output.caplast = '\n';
    data = lf + 1;
  }
  return 1;
}

int emitcaptureflush() {
  if (output.capture < 0) return 1;
  return bufflush();
}

void emitcaptureclose() {
  if (output.capture < 0) return;
  bufflush();
  bufreset(0);
  FileSys& fs = filesys();
  errnum = 0;
  // A failed sync or close means the file may not hold what was written:
  // said on row 24 and kept as the report's failure.
  const bool synced = fs.sync(output.capture) == 0;
  const int syncerr = errnum;
  const bool closed = fs.close(output.capture) == 0;
  output.capture = -1;
  if (!synced || !closed) {
    if (!synced) errnum = syncerr;
    if (errnum == 0 || errnum == ENOSPC) errnum = ERR_DISKFULL;
    output.failure = static_cast<int16_t>(errnum);
    ttyerror();
    ttyprintf(colour(COL_LRED), "printer error - %s", errtext());
  }
}

}  // namespace vx
