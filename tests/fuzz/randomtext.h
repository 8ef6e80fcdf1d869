// Random input for the parsers, shared by the bounded run in the unit tests
// and the long run of vxfuzz.
//
// Texts are made two ways: bytes drawn from the whole 1..255 range, and
// strings of date and number fragments ("15", "jun", "+3m", ":1430", ...)
// that reach the parsers' deeper paths far more often than noise does.
// Every text is checked against properties that hold for any input; a
// failed property is returned as a message, "" when all hold.  Memory
// faults are left to the sanitizers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "console/numbers.h"
#include "dates/dates.h"
#include "platform/errnum.h"

namespace vxfuzz {

inline std::string randombytes(std::mt19937& rng, size_t maxlen) {
  std::uniform_int_distribution<size_t> lendist(0, maxlen);
  std::uniform_int_distribution<int> bytedist(1, 255);
  std::string s(lendist(rng), ' ');
  for (char& c : s) c = static_cast<char>(bytedist(rng));
  return s;
}

inline std::string randomfragments(std::mt19937& rng, size_t maxlen) {
  static const char* const kPieces[] = {
      "0",   "1",   "5",   "9",    "12",  "15",  "29",  "31",  "87",   "00",  "1987", "2078",
      "jun", "FEB", "dec", "xyz",  "fri", "Mon", "sun", "+",   "-",    ".",   "d",    "w",
      "m",   "Y",   "x",   ":",    "1430", "235959", " ", "\t", "\x01", "\x80", "\xff", ",",
      "v",   "$",   "%",   "0000", "99999", "12345678", "123456789"};
  constexpr size_t kCount = sizeof(kPieces) / sizeof(kPieces[0]);
  std::uniform_int_distribution<size_t> pick(0, kCount - 1);
  std::uniform_int_distribution<int> count(0, 12);
  std::string s;
  for (int n = count(rng); n > 0 && s.size() < maxlen; --n) s += kPieces[pick(rng)];
  if (s.size() > maxlen) s.resize(maxlen);
  return s;
}

// A text of up to 200 characters, either kind.
inline std::string randomtext(std::mt19937& rng) {
  return (rng() & 1) ? randombytes(rng, 200) : randomfragments(rng, 200);
}

// A picture whose numfmt text numparse reads back: optional lead sign,
// width, decimal mark, trailing sign (no "$", "%", "," or zero styles).
inline std::string roundtrippicture(std::mt19937& rng) {
  std::string p;
  if (rng() % 3 == 0) p += (rng() & 1) ? '+' : '-';
  if (rng() & 1) p += std::to_string(rng() % 40);
  if (rng() & 1) {
    p += (rng() & 1) ? '.' : 'v';
    p += static_cast<char>('0' + rng() % 10);
  }
  if (rng() % 3 == 0) p += (rng() & 1) ? '+' : '-';
  return p;
}

inline std::string describe(const char* what, const std::string& text) {
  std::string out = what;
  out += " on \"";
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out + "\"";
}

// Runs the parsers on text and checks what must hold for any input.
// REQUIRES: a platform is installed (datetimeparse reads the clock).
inline std::string checktext(const std::string& text, const std::string& picture) {
  const char* t = text.c_str();

  const vx::DayNumber day = vx::dateparse(t);
  if (day > vx::kLastDay) return describe("dateparse above the last day", text);
  if (day != 0 && vx::dateparse(vx::datefmt("%mm%dd%cc%yy", day)) != day)
    return describe("dateparse result does not read back", text);

  const vx::Stamp stamp = vx::datetimeparse(t);
  if ((stamp >> 16) > vx::kLastDay || (stamp & 0xFFFF) >= 43200)
    return describe("datetimeparse out of range", text);
  if (stamp != 0 && std::strchr(t, ':') == nullptr && (stamp >> 16) != day)
    return describe("datetimeparse date differs from dateparse", text);

  const int32_t value = vx::numparse(picture.c_str(), t);
  const int err = vx::errnum;
  if (err != 0 && (err < vx::ERR_FRACTIONLONG || err > vx::ERR_NOTNUMBER))
    return describe("numparse set an unknown error", text);
  if (err != 0 && value != 0) return describe("numparse failed but gave a value", text);
  if (err == 0 && (value > 999999999 || value < -999999999))
    return describe("numparse passed a number above nine digits", text);
  return "";
}

// Formats value by a random picture and checks the text fits and, for a
// round-trip picture, reads back.
inline std::string checknumber(std::mt19937& rng, int32_t value) {
  const std::string any = randomfragments(rng, 12);
  const char* text = vx::numfmt(any.c_str(), value);
  if (std::strlen(text) > 31) return describe("numfmt text too long for picture", any);

  const std::string pic = roundtrippicture(rng);
  if (value > 999999999 || value < -999999999) return "";
  const std::string shown = vx::numfmt(pic.c_str(), value);
  const int32_t back = vx::numparse(pic.c_str(), shown.c_str());
  if (vx::errnum != 0 || back != value)
    return describe("numfmt text does not read back", pic + " -> " + shown);
  return "";
}

// One round of random work: a text for the parsers and a number for the
// pictures.  Returns "" or the first failed property.
inline std::string round(std::mt19937& rng) {
  const std::string text = randomtext(rng);
  const std::string picture = (rng() & 1) ? roundtrippicture(rng) : randomfragments(rng, 10);
  std::string failure = checktext(text, picture);
  if (!failure.empty()) return failure;
  int32_t value = static_cast<int32_t>(rng());
  switch (rng() % 4) {
    case 0: value %= 1000; break;
    case 1: value %= 1000000000; break;
    case 2: value = (rng() & 1) ? INT32_MIN : INT32_MAX; break;
    default: break;
  }
  return checknumber(rng, value);
}

}  // namespace vxfuzz
