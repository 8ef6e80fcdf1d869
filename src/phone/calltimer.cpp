// The call timer: a box over the middle of the screen that shows how long
// the call has been running, second by second, and takes a short message.
//
// The box covers rows 6-14, columns 23-57 (1-based); what it covers is
// saved first and put back when it closes.  The keyboard is polled straight
// from the platform, so hot keys do not work here; between polls the timer
// waits one tick (1/18.2 s), which keeps the shown second within a tick of
// the clock without spinning the processor.
#include <cstdio>
#include <cstring>

#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "phone/phone.h"
#include "platform/platform.h"

namespace vx {

namespace {

constexpr int kTop = 6, kLeft = 23, kRows = 9, kCols = 35;
constexpr int kMessageMax = 30;
constexpr int kElapsedMax = 32767;  // what the 16-bit `elapsed` holds

// The clock in whole seconds, counted across midnight.
long long timerclock() {
  const LocalTime t = platform().now();
  const DayNumber day = datemake(t.year - 1900, t.month, t.day);
  return static_cast<long long>(day) * 86400 + t.seconds;
}

void timerline(int row, int left, int fill, int right) {
  const int frame = colour(COL_LMAGENTA);
  ttymove(row, kLeft);
  ttyputc(frame, left);
  for (int i = 0; i < kCols - 2; ++i) ttyputc(fill == ' ' ? colour(COL_CYAN) : frame, fill);
  ttyputc(frame, right);
}

void timerbox() {
  timerline(kTop, DLINE_TOPLEFT, DLINE_HORIZ, DLINE_TOPRIGHT);
  for (int r = kTop + 1; r < kTop + kRows - 1; ++r) {
    if (r == 12)
      timerline(r, DLINE_TEERIGHT, DLINE_HORIZ, DLINE_TEELEFT);
    else
      timerline(r, DLINE_VERT, ' ', DLINE_VERT);
  }
  timerline(kTop + kRows - 1, DLINE_BOTLEFT, DLINE_HORIZ, DLINE_BOTRIGHT);

  const LocalTime t = platform().now();
  ttymove(7, 25);
  ttyputs(colour(COL_CYAN), "Start Time : ");
  ttymove(7, 41);
  ttyputs(colour(COL_GREEN), dtformat("%hh:%MM:%SS", todayparts(), static_cast<int>(t.seconds / 3600),
                                      static_cast<int>(t.seconds / 60 % 60),
                                      static_cast<int>(t.seconds % 60)));
  ttymove(8, 25);
  ttyputs(colour(COL_CYAN), "Elapsed Time : ");
  ttymove(8, 41);
  ttyputs(colour(COL_LCYAN), elapsedtext(0));
  ttymove(10, 25);
  ttyputs(colour(COL_CYAN), "Message");
  ttymove(13, 25);
  ttyputs(colour(COL_YELLOW), "To EXIT press ESC or ENTER");
}

void timershow(long long seconds) {
  const int row = ttyrow(), col = ttycol();
  ttymove(8, 41);
  ttyputs(colour(COL_LCYAN), elapsedtext(static_cast<long>(seconds)));
  ttymove(row, col);
  ttyrefresh();
}

}  // namespace

void calltimer() {
  const int row = ttyrow(), col = ttycol();
  TtyCell under[kRows * kCols];
  ttysave(under, kTop, kLeft, kRows, kCols);
  timerbox();
  ttymove(11, 25);
  ttyrefresh();

  char message[kMessageMax + 1] = {};
  int count = 0;
  const long long start = timerclock();
  long long shown = start, last = start;
  for (;;) {
    if (!platform().keywaiting()) {
      last = timerclock();
      if (last != shown) {
        shown = last;
        timershow(last - start);
      }
      platform().waitticks(1);
      continue;
    }
    int key = 0;
    if (!ttybioskey(key)) continue;  // function and cursor keys
    if (key == 13 || key == KEY_ENTER || key == KEY_ESC) {
      last = timerclock();
      break;
    }
    if (key == KEY_BS) {
      if (count > 0) {
        message[--count] = ' ';
        ttyputc(colour(COL_LCYAN), KEY_BS);
        ttyrefresh();
      }
    } else if (key >= ' ' && key != 127 && key <= 0xFF && count < kMessageMax) {
      message[count++] = static_cast<char>(key);
      ttyputc(colour(COL_LCYAN), key);
      ttyrefresh();
    }
  }

  ttyrestore(under, kTop, kLeft, kRows, kCols);
  long long elapsed = last - start;
  if (elapsed < 0) elapsed = 0;
  if (elapsed > kElapsedMax) elapsed = kElapsedMax;
  CallEntry& call = curcompany.calls[0];
  call.elapsed = static_cast<int16_t>(elapsed);
  std::memset(call.message, 0, sizeof call.message);
  std::memcpy(call.message, message, kMessageMax);
  ttymove(row, col);
  ttyrefresh();
}

}  // namespace vx
