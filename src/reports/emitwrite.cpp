// Putting text through the output engine: characters into the line buffer,
// lines onto pages, pages onto the destination.
//
// Lines on the screen go to rows 1-20 (the row is the line's number on the
// page); lines on paper and in a capture file are the margin, the text and
// the end-of-line sequence.  Text is code page 437 inside; a device printer
// gets those bytes, a capture file and a spooler its UTF-8 (a person or a
// program of today reads those).  A spooler, whose pages are its own, gets
// lines without trailing blanks and a form feed at the end of every page
// instead of the padding lines.  Nothing here allocates: the line being
// assembled, the formatting buffer, the converted line and the copy of a
// pending line kept while the heading runs are fixed arrays (and so is the
// capture file's write buffer, emitdevice.cpp).
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/screenimage.h"
#include "console/strutil.h"
#include "console/utf8.h"
#include "platform/platform.h"
#include "reports/emitdevice.h"
#include "reports/output.h"

namespace vx {

namespace {

constexpr const char* kStopped = "**** REPORT STOPPED BY OPERATOR ****";

// Sends n bytes of text to the printer or the capture file.  Nothing
// happens when the output is not open or n is 0.
void sendtext(const char* s, size_t n) {
  if (!output.open || n == 0) return;
  if (output.destination == DEST_CAPTURE) {
    emitcapturewrite(s, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!emitprinterbyte(static_cast<uint8_t>(s[i]))) return;
    if (ttyabort) return;
  }
}

// The destination reads UTF-8: a capture file or a spooler.
bool readsutf8() {
  return output.destination == DEST_CAPTURE || (output.destination == DEST_PRINTER && output.spooled);
}

// One printed line: margin, text, end-of-line sequence.
void sendline(const char* s, size_t n) {
  if (output.spooled && output.destination == DEST_PRINTER) {
    while (n > 0 && s[n - 1] == ' ') --n;
  }
  if (output.destination == DEST_CAPTURE) emitcaptureline();
  // An empty line sent to a spooler has no margin: it would be trailing
  // blanks too.
  if (n > 0 || !output.spooled || output.destination != DEST_PRINTER)
    sendtext(output.margin, static_cast<size_t>(output.marginlen));
  if (readsutf8()) {
    // Every code page 437 character is at most 3 bytes of UTF-8.
    char utf8[3 * kLineMax + 1];
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
      const unsigned char b = static_cast<unsigned char>(s[i]);
      if (b < 0x80) {
        utf8[len++] = static_cast<char>(b);
        continue;
      }
      const std::string u = cp437toutf8(std::string_view(s + i, 1));
      std::memcpy(utf8 + len, u.data(), u.size());
      len += u.size();
    }
    sendtext(utf8, len);
  } else {
    sendtext(s, n);
  }
  sendtext(output.eol, std::strlen(output.eol));
}

// The top of a new page, for the line about to be emitted.
void startpage() {
  if (output.inheading) return;
  if (output.toscreen) {
    if (output.pageshown) {
      ttymsg23(colour(COL_LCYAN), "Press any key for the next page or ESC to stop - ");
      ttyclrbelow(colour(COL_LCYAN));
      ttywait("emit_pause");
      if (ttyabort) return;
    }
    ttyclear(colour(COL_CYAN));
  }
  output.needheading = 0;
  if (output.heading != nullptr) {
    char keep[kLineMax + 1];
    const int16_t keeplen = output.linelen;
    std::memcpy(keep, output.line, sizeof keep);
    output.inheading = 1;
    output.heading();
    output.inheading = 0;
    std::memcpy(output.line, keep, sizeof keep);
    output.linelen = keeplen;
  }
}

}  // namespace

void emitputc(int ch) {
  if (ch == '\n' || ch == '\r') {
    if ((output.lastend == '\n' || output.lastend == '\r') && output.lastend != ch) {
      output.lastend = 0;
      return;
    }
    emitline();
    output.lastend = static_cast<uint8_t>(ch);
    return;
  }
  output.lastend = 0;
  if (ch == '\f') {
    emitpage();
    return;
  }
  if (output.linelen + 1 > output.width) emitline();
  output.line[output.linelen++] = static_cast<char>(ch);
  output.line[output.linelen] = 0;
}

void emitputs(const char* s) {
  while (*s != 0) {
    size_t run = std::strcspn(s, "\n\r\f");
    if (run == 0) {
      emitputc(static_cast<unsigned char>(*s++));
      continue;
    }
    // A run of plain characters goes into the line in pieces, as emitputc
    // would put them one by one.
    output.lastend = 0;
    while (run > 0) {
      if (output.linelen + 1 > output.width) emitline();
      size_t take = static_cast<size_t>(output.width > output.linelen ? output.width - output.linelen : 1);
      if (take > run) take = run;
      std::memcpy(output.line + output.linelen, s, take);
      output.linelen = static_cast<int16_t>(output.linelen + take);
      output.line[output.linelen] = 0;
      s += take;
      run -= take;
    }
  }
}

void emitprintf(const char* fmt, ...) {
  char buf[kLineMax];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  emitputs(buf);
}

void emitline() {
  if (output.linelen == 0 && output.toscreen) return;
  char text[kLineMax + 1];
  const size_t n = static_cast<size_t>(output.linelen);
  std::memcpy(text, output.line, n);
  text[n] = 0;
  output.linelen = 0;
  output.line[0] = 0;
  if (!(output.toscreen && output.inheading) && emitstopcheck()) return;
  if (output.linesonpage >= output.pagelen) emitpage();
  if (output.needheading) {
    if (n == 0) return;
    startpage();
    if (ttyabort) return;
  }
  ++output.linesonpage;
  if (output.toscreen) {
    ttymove(output.linesonpage, 1);
    for (size_t i = 0; i < n; ++i) ttyputc(output.attr, static_cast<unsigned char>(text[i]));
    output.pageshown = 1;
  } else {
    sendline(text, n);
  }
}

void emitpage() {
  const bool stopped = ttyabort != 0;
  if (output.linelen > 0) emitline();
  ttyabort = 0;
  bool stoppednow = false;
  if (output.linesonpage > 0 && !output.toscreen) {
    if (stopped) {
      sendline(kStopped, std::strlen(kStopped));
      ++output.linesonpage;
    }
    if (output.spooled && output.destination == DEST_PRINTER) {
      // A spooler's page ends where the printer's does: at a form feed.
      sendtext("\f", 1);
    } else {
      for (;;) {
        if (emitstopcheck()) {
          stoppednow = true;
          break;
        }
        ++output.linesonpage;
        if (output.linesonpage > output.formlen) break;
        sendline("", 0);
      }
    }
  }
  if (stopped || stoppednow || ttyabort) ttyabort = 1;
  output.linesonpage = 0;
  output.needheading = 1;
  ++output.pageno;
}

void emitflush() {
  if (output.destination == DEST_CAPTURE) emitcaptureflush();
}

int64_t (*emitclockms)() = nullptr;

int64_t emitnowms() {
  if (emitclockms != nullptr) return emitclockms();
  // The coarse clock is read from memory the kernel keeps current, at a
  // quarter of the cost of the precise one; its few milliseconds of grain
  // do not matter against 50.
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int emitstopcheck() {
  if (!ttyscreen.isconsole) return 0;
  if (ttyabort) return 1;
  // A poll of the keyboard is a system call; a report of many companies
  // makes several checks for each, so most of them only count.
  const int64_t now = emitnowms();
  if (output.lastpollms >= 0 && ++output.checkssincepoll < kStopPollChecks &&
      now - output.lastpollms < kStopPollMs)
    return 0;
  output.lastpollms = now;
  output.checkssincepoll = 0;
  if (!platform().keywaiting()) return 0;
  // Space there waits for the operator: what was printed is in the file
  // by then.
  if (output.destination == DEST_CAPTURE) emitflush();
  return ttystopcheck();
}

void emitneed(int n) {
  if (output.toscreen || output.inheading) return;
  if (output.linesonpage + n > output.pagelen) emitpage();
}

void emitrule() {
  emitputs(repchar(80, '-'));
  emitline();
}

}  // namespace vx
