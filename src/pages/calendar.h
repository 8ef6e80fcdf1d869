// The calendar pages: pages 4, 5 and 6 of the company pages show the
// current company's history on six, three or one month at a time.  A day is
// marked when the company has a dated contact, a phone call or a letter on
// it; today is shown in reverse video.
//
// The three pages share one month offset, monthshift: the number of months
// between today's month and the month the calendars centre on.  The
// operator moves it with the arrow keys from any calendar page (the page's
// edit routine, monthpick); it is kept for the whole run, whatever page or
// company is shown.
//
// Weeks run Sunday to Saturday; every grid has five week rows, and a day
// that would fall in a sixth is put into the first (its cells are free
// there, as such a month starts late in the week).  Rows and columns are
// 1-based.
#pragma once

#include <cstdint>

#include "dates/dates.h"

namespace vx {

// The month offset, -60 to 60; 0 at start.
extern int16_t monthshift;
constexpr int kMonthShiftMax = 60;

// Puts monthshift back to 0, as at the start of a run (test fixtures).
void calreset();

// The day number of the first day of the month n months after today's
// month (n may be negative), read by the date parser from "1%+dm"
// ("1+3m", "1-2m"); 0 when that month lies outside the dates the library
// knows.
DayNumber monthstart(int n);

// One month of a grid: its first day, that day's weekday (0 Sunday to 6
// Saturday) and its number of days.  first is 0 (and days 0) for a month
// outside the library's dates.
struct CalMonth {
  DayNumber first = 0;
  int weekday = 0;
  int days = 0;
};
CalMonth calmonth(int n);  // the month n months after today's month

// Where day d (1 to days) of m goes: week row 0 to 4 (a sixth week folded
// into row 0) and weekday column 0 (Sunday) to 6.
void calplace(const CalMonth& m, int d, int& week, int& weekday);

// One line of a grid in COL_CYAN from (row, col): left, then seven cells of
// cellwidth fill characters each followed by mid, the last by right
// instead (1 + 7 * (cellwidth + 1) columns).  Characters are the console's
// line-drawing codes or blanks.
void calline(int row, int col, int cellwidth, int left, int fill, int mid, int right);

// The status letter of the first phone call of the current company on day
// (the day half of its stamp), scanning the log from entry 0 and stopping
// at the first empty entry; 0 when there is none.  A call whose status byte
// is 0 reads as 'o', so that the call is still shown.
char callon(DayNumber day);

// The display routines: title "CONTACT MENU", the page header ("6-MONTH
// CALENDAR", "3-MONTH CALENDAR", "1-MONTH CALENDAR") and the grids.
//   cal6show: months monthshift - 3 to - 1 on rows 4-12, monthshift to + 2
//     on rows 13-21; a day shows blinking light cyan with a contact, else in
//     reverse when it is today, else bright red with a call or a letter,
//     else cyan.
//   cal3show: months monthshift - 1 to + 1 on rows 4-21, three rows a week:
//     the day (blinking light cyan with a contact, else reverse for today,
//     else green), under it the letter's status R or S in bright cyan, or
//     else the call's status (b, n, i or o; any other letter shows as o) in
//     bright red, then a separator line.
//   cal1show: month monthshift in a big grid, cells of 10 columns: the day
//     (reverse for today, else green), "Snt"/"Rcv" for a letter in bright
//     cyan, "Bsy", "No", "In" or "Ok" for a call in bright red, and on the
//     line under them the contact's memo in bright green.
void cal6show();
void cal3show();
void cal1show();

// Moves monthshift with the keys, from any calendar page: asks "month to
// display (use arrow keys) :  " and reads one key at a time: Right +1,
// Left -1, Down +12, Up -12 months, Home back to today's month; after each
// the page is drawn again with show.  A move past -60 or 60 changes nothing
// and says "date out of range" on row 24 with the bell; any other key rings
// the bell.  Enter, ESC or Tab end it: returns 1 when the calendars now
// centre on another month than today's, else 0.
// REQUIRES: show != nullptr.
int monthpick(void (*show)());

// monthpick with the page's own display routine: the edit routines of the
// three calendar pages.
int cal6pick();
int cal3pick();
int cal1pick();

}  // namespace vx
