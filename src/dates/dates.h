// The date and time library: day numbers, stamps, today, the date format
// language and the date parser.
//
// Units.  A DayNumber counts days from 1 January 1900 (day 1, a Monday) to
// 31 December 2078 (day 65379); 0 means "no date".  Years are offsets from
// 1900 (0..178); months are 1..12 and days 1..31.  A Stamp packs a day number
// in its high 16 bits and the seconds since midnight divided by 2 in its low
// 16 bits, so stamps compare in time order as plain numbers; 0 means "no
// stamp".  The difference of two stamps of one day is a duration (high half
// 0) and is formatted with the time directives only.
//
// Static results.  Every formatting routine below (dtformat, datefmt,
// datetimefmt, daystr, daystrlong, daystrdm, daystrdm0) writes into one
// shared 128-byte buffer and returns it: the text is valid until the next
// call of any of them.  Callers copy what they keep.
//
// Today is the system's own date, held here: it is set from the clock by
// settoday at start-up and changed only by setday; it never follows the
// clock past midnight.  datetimenow always reads the clock.
#pragma once

#include <cstdint>

namespace vx {

using DayNumber = uint16_t;
using Stamp = uint32_t;

constexpr DayNumber kLastDay = 65379;  // 31 December 2078
constexpr int kLastYear = 178;         // 2078 as an offset from 1900

// What datesplit makes of a day number.
struct DateParts {
  DayNumber daynum = 0;  // the day number split
  int year = 0;          // offset from 1900
  int month = 0;         // 1..12
  int day = 0;           // 1..31
  int week = 0;          // (daynum - 1) / 7: whole weeks since 1 January 1900
  int dayofyear = 0;     // 1..366
  int weekday = 0;       // (daynum - 1) mod 7: 0 Monday .. 6 Sunday
  const char* monthname = "";  // "January" .. "December"
  const char* dayname = "";    // "Monday" .. "Sunday"
  uint8_t monthdays[12] = {};  // the month lengths of that year
};

// Set by every datetimefmt call: 1 when the hour formatted is above 11,
// else 0.  Callers showing a 12-hour time (%hh) read it for "am"/"pm".
extern uint8_t pmflag;

// --- day numbers (daynumber.cpp) ---

// 1 when the year offset is a leap year (y > 0 and divisible by 4), else 0.
int isleap(int year);

// The day number of year offset y, month m, day d.  Returns 0 when y is
// outside 0..178, m outside 1..12 or d outside 1..the month's length.
DayNumber datemake(int year, int month, int day);

// Fills parts from day number n.  For n = 0 every field is 0 and both names
// are "" (a duration's high half).  Days above 65379 split without fault but
// lie outside the range the rest of the library accepts.
void datesplit(DayNumber n, DateParts& parts);

// --- formatting (datefmt.cpp) ---

// The format engine.  Characters other than '%' are copied; '%' takes a
// directive letter and an optional modifier (a digit 0..9, or the letter
// repeated for the wide form):
//   d day, m month, y year mod 100, c century (19/20; plain %c writes nothing
//   for 19), H hour, h 12-hour hour, M minute, S second,
//   n month name, N in capitals, w weekday name, W in capitals.
// Numbers: none/1 as many digits as needed; wide/0 two digits zero-padded;
// 2 two columns blank-padded; 3..9 that width, right-aligned.  Names: none/0
// whole; 1..9 exactly that many columns (cut or blank-padded); wide 9
// columns.  "%%" gives '%'; any other letter after '%' is copied alone; a
// '%' at the very end ends the output.  Output is cut at 127 characters.
// Returns the shared format buffer.  A null format gives "".
const char* dtformat(const char* format, const DateParts& parts, int hour, int minute,
                     int second);

// The day formatted with hour, minute and second 0.  Returns "NEVER" for day
// 0 or a day above 65379, whatever the format.
const char* datefmt(const char* format, DayNumber n);

// The stamp formatted: the date directives from the high half, the hour
// (which exceeds 23 for a long duration), minute and second from the low
// half.  Sets pmflag.  Returns "" for stamp 0 (pmflag is then left alone).
const char* datetimefmt(const char* format, Stamp s);

// "%dd %n3 %yy" of the day; "**/***/**" for day 0; "NEVER" above 65379.
const char* daystr(DayNumber n);
// "%w %dd %n3 %yy" of the day; "**/***/**" for day 0; "NEVER" above 65379.
const char* daystrlong(DayNumber n);
// "%dd %n3" of the day; "**/***" for day 0; "NEVER" above 65379.
const char* daystrdm(DayNumber n);
// "%dd%n3" of the day; "**/**" for day 0; "NEVER" above 65379.
const char* daystrdm0(DayNumber n);

// The elapsed-time text of a duration in seconds (the call timer's and the
// phone log's): "hh:mm:ss", 8 characters for any duration below 100 hours
// ("00:03:07").  A negative duration counts as 0.  The text lives in a
// static buffer of its own, valid until the next call (elapsed.cpp).
const char* elapsedtext(long seconds);

// --- parsing (dateparse.cpp) ---

// The day number the text names, or 0 when it names no valid date.
// Blanks, control characters and bytes from 128 up are dropped first; more
// than 63 remaining characters is invalid.  Accepted forms:
//   d[d] + month abbreviation [+ yy | yyyy]   "15jun87", "15 Jun 1987", "15jun"
//   digits: (none) d dd mdd mmdd mddyy mmddyy mddyyyy mmddyyyy
//   "." or nothing: today
// Missing parts come from today.  A two-digit year yy is the year ending in
// yy within today's year - 79 .. today's year + 20, that window moved inside
// 1900..2078 where it reaches outside (today in 2026: 47..99 are 1947..1999,
// 00..46 are 2000..2046).  The date may be followed by relative offsets,
// applied in order:
//   +N -N +Nd (days), +Nw (weeks), +Nm (months), +Ny (years), N of 1..4
//   digits; +fri / -fri: the next / previous such weekday (1..7 days).
// A month offset onto 29 February of a common year gives 1 March; onto a day
// the month lacks (31 April) it is invalid; leaving 1900..2078 is invalid.
// Any text that fits none of this, and a null text, gives 0.  Never reads
// outside the text.
DayNumber dateparse(const char* text);

// The stamp the text names, or 0.  The text up to the first ':' (at most
// 127 characters; longer is invalid) is a date for dateparse; after a ':'
// exactly 4 or 6 digits hhmm[ss] must follow (hour <= 23, minute and second
// <= 59).  Without ':' the time of day is the clock's.
Stamp datetimeparse(const char* text);

// --- stamps (here, inline) ---
//
// Stamps are packed and unpacked only through these three (the packing is
// described under Units above).

// The stamp of day n at the given seconds since midnight; an odd second is
// dropped.  stampmake(0, s) is the duration of s seconds.
// REQUIRES: 0 <= seconds < 131072 (a day's seconds, or a duration's).
constexpr Stamp stampmake(DayNumber n, long seconds) {
  return (static_cast<Stamp>(n) << 16) | static_cast<Stamp>(seconds / 2);
}

// The day half of a stamp: its day number (0 for a duration or no stamp).
constexpr DayNumber stampday(Stamp s) { return static_cast<DayNumber>(s >> 16); }

// The time half of a stamp in seconds: 0..131070, always even.
constexpr long stampseconds(Stamp s) { return static_cast<long>(s & 0xFFFF) * 2; }

// --- the clock and today (today.cpp) ---

// The current stamp from the platform clock (local time).  The day half is
// 0 when the clock's year is outside 1900..2078.
Stamp datetimenow();

// Sets today from the clock; then, when text is not null, parses it with
// dateparse relative to that date.  Returns 1, or 0 when a given text is not
// a valid date (today then stays the clock's date).  Start-up passes ".".
int settoday(const char* text);

// Today's day number (0 before settoday or setday has run).
DayNumber today();

// Today's date split into parts (all zero before settoday or setday).
const DateParts& todayparts();

// Makes day n today (the operator's change of date).
// REQUIRES: n is 1..65379.
void setday(DayNumber n);

// Puts the library back as at program start: no today (0) and pmflag 0.
// For test fixtures.
void datereset();

}  // namespace vx
