// The date format language and the routines that format through it.
//
// All of them write into one 128-byte buffer (127 characters and the zero)
// and return it; characters past the 127th are dropped.  A directive is '%',
// a letter and an optional modifier: a digit, or the letter repeated (the
// wide form).  Hours, minutes and seconds are plain numbers here: a
// duration's hour may exceed 23.
#include <cstring>

#include "dates/dates.h"

namespace vx {

uint8_t pmflag = 0;

namespace {

constexpr int kFmtSize = 128;
char fmtbuf[kFmtSize];

// Appends to fmtbuf, dropping what does not fit.
struct Writer {
  int len = 0;
  void put(char c) {
    if (len < kFmtSize - 1) fmtbuf[len++] = c;
  }
  void digits(int v) {
    if (v < 0) v = 0;
    char tmp[12];
    int n = 0;
    do {
      tmp[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) put(tmp[--n]);
  }
  const char* finish() {
    fmtbuf[len] = 0;
    return fmtbuf;
  }
};

constexpr char kWide = 'w';  // modifier code of the repeated letter
constexpr char kNone = 0;

// A number by modifier: none or 1 as many digits as needed; wide or 0 two
// digits zero-padded; 2 two columns blank-padded; 3..9 right-aligned in
// that many columns.
void putnumber(Writer& out, int v, char mod) {
  if (mod == kNone || mod == '1') {
    out.digits(v);
    return;
  }
  if (mod == kWide || mod == '0') {
    if (v < 10) out.put('0');
    out.digits(v);
    return;
  }
  for (int pad = mod - '2'; pad > 0; --pad) out.put(' ');
  if (v < 10) out.put(' ');
  out.digits(v);
}

// A name by modifier: none or 0 whole; 1..9 exactly that many columns; wide
// nine columns.  caps turns 'a'..'z' to capitals.
void putname(Writer& out, const char* name, char mod, bool caps) {
  int width = -1;
  if (mod == kWide)
    width = 9;
  else if (mod >= '1' && mod <= '9')
    width = mod - '0';
  const int len = static_cast<int>(std::strlen(name));
  const int count = width < 0 ? len : width;
  for (int i = 0; i < count; ++i) {
    char c = i < len ? name[i] : ' ';
    if (caps && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out.put(c);
  }
}

bool isdirective(char c) { return c != 0 && std::strchr("dmycHhMSnNwW", c) != nullptr; }

}  // namespace

const char* dtformat(const char* format, const DateParts& parts, int hour, int minute,
                     int second) {
  Writer out;
  if (format == nullptr) return out.finish();
  const int fullyear = 1900 + parts.year;
  for (const char* p = format; *p;) {
    const char c = *p++;
    if (c != '%') {
      out.put(c);
      continue;
    }
    if (*p == 0) break;
    const char letter = *p++;
    if (!isdirective(letter)) {
      out.put(letter);
      continue;
    }
    char mod = kNone;
    if (*p >= '0' && *p <= '9')
      mod = *p++;
    else if (*p == letter)
      mod = kWide, ++p;
    switch (letter) {
      case 'd': putnumber(out, parts.day, mod); break;
      case 'm': putnumber(out, parts.month, mod); break;
      case 'y': putnumber(out, fullyear % 100, mod); break;
      case 'c': {
        const int century = fullyear < 2000 ? 19 : 20;
        if (century != 19 || mod != kNone) putnumber(out, century, mod);
        break;
      }
      case 'H': putnumber(out, hour, mod); break;
      case 'h': putnumber(out, hour > 12 ? hour - 12 : hour, mod); break;
      case 'M': putnumber(out, minute, mod); break;
      case 'S': putnumber(out, second, mod); break;
      case 'n': putname(out, parts.monthname, mod, false); break;
      case 'N': putname(out, parts.monthname, mod, true); break;
      case 'w': putname(out, parts.dayname, mod, false); break;
      case 'W': putname(out, parts.dayname, mod, true); break;
    }
  }
  return out.finish();
}

const char* datefmt(const char* format, DayNumber n) {
  if (n == 0 || n > kLastDay) return "NEVER";
  DateParts parts;
  datesplit(n, parts);
  return dtformat(format, parts, 0, 0, 0);
}

const char* datetimefmt(const char* format, Stamp s) {
  if (s == 0) return "";
  DateParts parts;
  datesplit(stampday(s), parts);
  const long seconds = stampseconds(s);
  const int hour = static_cast<int>(seconds / 3600);
  pmflag = hour > 11 ? 1 : 0;
  return dtformat(format, parts, hour, static_cast<int>(seconds % 3600 / 60),
                  static_cast<int>(seconds % 60));
}

const char* daystr(DayNumber n) { return n == 0 ? "**/***/**" : datefmt("%dd %n3 %yy", n); }

const char* daystrlong(DayNumber n) {
  return n == 0 ? "**/***/**" : datefmt("%w %dd %n3 %yy", n);
}

const char* daystrdm(DayNumber n) { return n == 0 ? "**/***" : datefmt("%dd %n3", n); }

const char* daystrdm0(DayNumber n) { return n == 0 ? "**/**" : datefmt("%dd%n3", n); }

}  // namespace vx
