// Number pictures (see numbers.h): the picture reader, numfmt and numparse.
//
// numfmt builds its text from the right end of its buffer towards the left,
// the way one writes a number down digit by digit, and pads on the left at
// the end.  numparse reads left to right and only checks its findings once
// the whole text has been read, so the first failing check decides the code.
#include "console/numbers.h"

#include <cstring>

#include "platform/errnum.h"

namespace vx {

namespace {

constexpr int kMaxWidth = 31;
constexpr int kFmtSize = 32;
char fmtbuf[kFmtSize];

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters: what numparse skips around a number.
bool isskip(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// Writes characters right to left into fmtbuf; the end is always terminated.
struct Backwriter {
  int pos = kFmtSize - 1;
  Backwriter() { fmtbuf[pos] = 0; }
  void put(char c) {
    if (pos > 0) fmtbuf[--pos] = c;
  }
  int length() const { return kFmtSize - 1 - pos; }
  const char* text() const { return fmtbuf + pos; }
};

}  // namespace

void numpicture(const char* picture, NumPicture& pic) {
  pic = NumPicture{};
  const char* p = picture != nullptr ? picture : "";
  for (;; ++p) {
    const char c = *p;
    if (c == '$') {
      pic.dollar = true;
    } else if (c == '%') {
      pic.percent = true;
    } else if (c == ',') {
      pic.thousands = true;
    } else if (c == '+' || c == '-') {
      pic.leadsign = c;
    } else if (c == 'd' || c == 'b') {
      pic.zero = c;
    } else {
      break;
    }
  }
  int width = 0;
  for (; isdigit(*p); ++p) {
    width = width * 10 + (*p - '0');
    if (width > kMaxWidth) width = kMaxWidth;
  }
  pic.width = width;
  if ((*p == '.' || *p == 'v') && isdigit(p[1])) {
    pic.mark = *p;
    pic.decimals = p[1] - '0';
    p += 2;
  }
  if (*p == '+' || *p == '-') pic.trailsign = *p;
  if (pic.leadsign == 0 && pic.trailsign == 0) pic.leadsign = '-';
}

const char* numfmt(const char* picture, int32_t value) {
  NumPicture pic;
  numpicture(picture, pic);
  Backwriter out;

  if (value == 0 && pic.zero != 0) {
    const int width = pic.width > 0 ? pic.width : 1;
    out.put(pic.zero == 'd' ? '-' : ' ');
    while (out.length() < width) out.put(' ');
    return out.text();
  }

  const bool negative = value < 0;
  // The magnitude of INT32_MIN does not fit an int32_t: work unsigned.
  uint32_t rest = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int separator = pic.decimals + 4;
  int decimals = pic.decimals;

  if (pic.percent) out.put('%');
  if (pic.trailsign != 0) {
    if (negative)
      out.put('-');
    else if (pic.trailsign == '+')
      out.put('+');
    else if (pic.width > 0)
      out.put(' ');
  }
  do {
    if (pic.thousands && --separator == 0) {
      out.put(',');
      separator = 3;
    }
    out.put(static_cast<char>('0' + rest % 10));
    rest /= 10;
    if (--decimals == 0) out.put('.');
  } while (rest != 0 || decimals > 0);
  if (pic.dollar) out.put('$');
  if (pic.leadsign != 0) {
    if (negative)
      out.put('-');
    else if (pic.leadsign == '+')
      out.put('+');
  }
  while (out.length() < pic.width) out.put(' ');
  return out.text();
}

int32_t numparse(const char* picture, const char* text) {
  errnum = 0;
  NumPicture pic;
  numpicture(picture, pic);
  const char* p = text != nullptr ? text : "";

  while (isskip(*p)) ++p;
  if (*p == 0) return 0;

  char sign = 0;
  if (*p == '+' || *p == '-') sign = *p++;

  // Leading zeros go; they count as one digit only when no other digit
  // follows, so "000" and "0." still read as a number.
  bool zeros = false;
  for (; *p == '0'; ++p) zeros = true;

  // At most 18 digits are accumulated: any number with more fails a check
  // below, and 18 digits cannot overflow 64 bits.
  int64_t value = 0;
  int digits = 0;
  int n = 0;
  for (; isdigit(*p); ++p, ++n)
    if (digits < 18) value = value * 10 + (*p - '0'), ++digits;

  bool point = false;
  int f = 0;
  if (*p == '.') {
    point = true;
    for (++p; isdigit(*p); ++p, ++f)
      if (digits < 18) value = value * 10 + (*p - '0'), ++digits;
  }

  if (n + f == 0 && zeros) n = 1;

  if (*p == '+' || *p == '-') {
    if (sign == 0) sign = *p;
    ++p;
  }
  while (isskip(*p)) ++p;

  int code = 0;
  if (n + f == 0 || *p != 0)
    code = ERR_NOTNUMBER;
  else if (point && pic.decimals == 0)
    code = ERR_FRACTION;
  else if (pic.decimals + n > 9)
    code = ERR_TOOBIG;
  else if (f > pic.decimals)
    code = ERR_FRACTIONLONG;
  if (code != 0) {
    errnum = code;
    return 0;
  }

  if (pic.mark == '.' || point)
    for (int i = f; i < pic.decimals; ++i) value *= 10;
  if (sign == '-') value = -value;
  return static_cast<int32_t>(value);
}

}  // namespace vx
