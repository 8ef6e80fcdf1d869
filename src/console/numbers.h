// Number pictures: how a 32-bit signed number is shown and read.
//
// A picture is, in this order, every part optional:
//   1. flags, any number in any order: "$" currency sign before the number,
//      "%" percent sign after it, "," thousands separators, "+" or "-" the
//      leading sign style (the later wins), "d" a zero shows as a dash, "b" a
//      zero shows as blanks (the later of d and b wins);
//   2. width: decimal digits, the minimum field width (above 31 counts 31);
//   3. decimal mark: "." or "v" and one digit, the number of decimals;
//   4. trailing sign style: "+" or "-".
// With neither a leading nor a trailing sign style the leading style is "-".
// Characters after these parts are ignored.  The empty (or null) picture is
// plain digits with a leading "-" for negative values.
//
// A value with decimals is held scaled: with 2 decimals 1234 means 12.34.
// "." and "v" format alike; when reading, "v" lets the operator leave out
// the point (the typed digits are then taken as already scaled).
#pragma once

#include <cstdint>

namespace vx {

struct NumPicture {
  bool dollar = false;     // "$"
  bool percent = false;    // "%"
  bool thousands = false;  // ","
  char zero = 0;           // 'd', 'b', or 0: how a zero value shows
  char leadsign = 0;       // '+', '-', or 0 for none
  char trailsign = 0;      // '+', '-', or 0 for none
  int width = 0;           // minimum field width, 0..31
  char mark = 0;           // '.', 'v', or 0 when no decimal mark
  int decimals = 0;        // 0..9
};

// Reads picture into pic (a null picture reads as "").  Never fails: the
// parts that are there are taken, the rest keep their defaults.
void numpicture(const char* picture, NumPicture& pic);

// value formatted by picture, in a 32-byte static buffer valid until the
// next numfmt call.  Examples: 1234567 with "," gives "1,234,567"; 5 with
// "2" gives " 5"; 1234567 with ",.2" gives "12,345.67"; 5 with ".2" gives
// ".05"; 0 with "d3" gives "  -".
const char* numfmt(const char* picture, int32_t value);

// The value text holds, read by picture; a null text reads as "".  Sets
// errnum to 0 on success and returns the value; an empty (or all-blank)
// text gives 0 without error.  On failure returns 0 with errnum:
//   ERR_NOTNUMBER    (-42) no digits, or characters left over;
//   ERR_FRACTION     (-43) a point typed while the picture has no decimals;
//   ERR_TOOBIG       (-44) picture decimals + integer digits above 9;
//   ERR_FRACTIONLONG (-45) more fraction digits than the picture's decimals.
// Leading and trailing blanks and control characters are skipped; a sign
// may lead or trail (a trailing one counts only without a leading one).
int32_t numparse(const char* picture, const char* text);

}  // namespace vx
