// Code page 437 as the terminal shows it.
//
// Cells hold PC character bytes.  The terminal backend sends each as the
// Unicode character the PC's character generator drew for it: the control
// bytes 0x01-0x1F and 0x7F as their graphic symbols, 0x80-0xFF as accented
// letters, Greek and mathematical signs, and the box-drawing, shade and
// block characters that frames are made of.  Byte 0 (never drawn on
// purpose, but the value of a cleared cell) shows as a space.
//
// When the terminal cannot show Unicode (a locale that is not UTF-8, or a
// terminal of the VT family), cp437acs gives the alternate-character-set
// letter (the VT100 line-drawing code that curses maps, e.g. 'l' for the
// top-left corner) for box, shade and block characters and a few signs,
// or 0 when the byte has no such stand-in; cp437ascii gives every byte a
// readable ASCII look-alike (e acute as 'e'), so text never turns into
// lines.
//
// Typing goes the other way: cp437typed gives the byte a typed Unicode
// character is stored as, when code page 437 holds it as a printable
// character.
// This header needs no terminal library, so tests include it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

inline constexpr std::array<char32_t, 256> kCp437Unicode = {
    // 0x00
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    // 0x10
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20-0x7E are ASCII; 0x7F is the house symbol
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0 shades, then box drawing
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0 box drawing, then blocks
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0 Greek and mathematics
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The Unicode character shown for PC character byte b.
constexpr char32_t cp437unicode(uint8_t b) { return kCp437Unicode[b]; }

// The alternate-character-set letter standing in for byte b on a terminal
// without Unicode, or 0.  Double lines fall back to single ones.
constexpr char cp437acs(uint8_t b) {
  // 0xB0..0xDF: shades, box drawing and blocks, in table order.
  constexpr char box[48] = {
      'a', 'a', 'a', 'x', 'u', 'u', 'u', 'k', 'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k',
      'm', 'v', 'w', 't', 'q', 'n', 't', 't', 'm', 'l', 'v', 'w', 't', 'q', 'n', 'v',
      'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n', 'n', 'j', 'l', '0', '0', '0', '0', '0',
  };
  if (b >= 0xB0 && b <= 0xDF) return box[b - 0xB0];
  switch (b) {
    case 0xF8: return 'f';  // degree
    case 0xF1: return 'g';  // plus-minus
    case 0xF3: return 'y';  // less or equal
    case 0xF2: return 'z';  // greater or equal
    case 0xE3: return '{';  // pi
    case 0x9C: return '}';  // pound
    case 0xFA: return '~';  // middle dot
    case 0xFE: return '0';  // small square
    default: return 0;
  }
}

// Appends the UTF-8 bytes of c (at most 0x10FFFF) to out.
inline void pututf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A printable ASCII look-alike of byte b: itself for 0x20-0x7E, a space for
// 0 and 0xFF, the letter without its accent for the accented letters, the
// nearest ASCII sign for the others, '+', '-', '|' or '#' for lines, shades
// and blocks, '?' for the control-byte symbols.
constexpr char cp437ascii(uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return static_cast<char>(b);
  if (b == 0 || b == 0xFF) return ' ';
  if (b < 0x80) return '?';
  constexpr char high[129] =
      // 0x80: C u e a a a a c e e e i i i A A
      "CueaaaaceeeiiiAA"
      // 0x90: E ae AE o o o u u y O U cent pound yen peseta florin
      "EaAooouuyOUcLYPf"
      // 0xA0: a i o u n N a o ? not not 1/2 1/4 ! << >>
      "aiounNao?--?" "?!<>"  // (split: no trigraph)
      // 0xB0: shades, then lines
      "###|++++++|+++++"
      // 0xC0
      "++++-++++++++-++"
      // 0xD0: lines, then blocks
      "+++++++++++#####"
      // 0xE0: alpha sharp-s Gamma pi Sigma sigma mu tau Phi Theta Omega delta
      //       infinity phi epsilon intersection
      "asGpSsutFOOd8fen"
      // 0xF0: = +- >= <= ( ) / ~ deg . . v n 2 # nbsp
      "=+><()/~o..vn2# ";
  return high[b - 0x80];
}

// The byte u is stored as when typed: u itself for 0x20-0x7E, the byte
// from 0x80 up whose character u is, or -1 when code page 437 has no
// printable byte for it (the control-byte symbols and the house sign of
// 0x01-0x1F and 0x7F stand for control bytes, which no field holds).
constexpr int cp437typed(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  if (u < 0xA0) return -1;
  for (int b = 0x80; b < 0x100; ++b)
    if (kCp437Unicode[b] == u) return b;
  return -1;
}

}  // namespace vx
