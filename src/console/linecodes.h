// The system's own line-drawing codes, and what they leave the screen as.
//
// Frames, calendar grids and the intro's shades are drawn with 24 internal
// codes, 0x82 to 0x99.  The same bytes are accented letters when they are
// text (0x82 is e acute in code page 437), so a code is never passed to the
// console as a bare byte: the names below carry kLineFlag, and ttyputc
// stores a value with the flag as a line-drawing cell, any other value as
// the text byte it is.  The image keeps the code (0x82-0x99) together with
// the cell's kind; the code is translated only on the way out:
//
//   code  PC graphic  ASCII   | code  PC graphic  ASCII
//   0x82  0xBF  ┐      +      | 0x8E  0xC9  ╔      +
//   0x83  0xDA  ┌      +      | 0x8F  0xC8  ╚      +
//   0x84  0xC0  └      +      | 0x90  0xBC  ╝      +
//   0x85  0xD9  ┘      +      | 0x91  0xCE  ╬      +
//   0x86  0xC5  ┼      +      | 0x92  0xCB  ╦      +
//   0x87  0xC2  ┬      +      | 0x93  0xCD  ═      -
//   0x88  0xC4  ─      -      | 0x94  0xB9  ╣      +
//   0x89  0xB4  ┤      +      | 0x95  0xCC  ╠      +
//   0x8A  0xC3  ├      +      | 0x96  0xCA  ╩      +
//   0x8B  0xC1  ┴      +      | 0x97  0xBA  ║      |
//   0x8C  0xB3  │      |      | 0x98  0xB0  ░      *
//   0x8D  0xBB  ╗      +      | 0x99  0xB2  ▓      x
//
// The display always gets the PC graphic character; "screen.sav" gets it
// for an IBM-compatible printer and the ASCII look-alike otherwise.
#pragma once

#include <cstdint>

namespace vx {

// Marks a line-drawing code in a character argument of ttyputc.
constexpr int kLineFlag = 0x10000;

constexpr int kLineFirst = 0x82;
constexpr int kLineLast = 0x99;

// Single lines.
constexpr int LINE_TOPRIGHT = kLineFlag | 0x82;
constexpr int LINE_TOPLEFT = kLineFlag | 0x83;
constexpr int LINE_BOTLEFT = kLineFlag | 0x84;
constexpr int LINE_BOTRIGHT = kLineFlag | 0x85;
constexpr int LINE_CROSS = kLineFlag | 0x86;
constexpr int LINE_TEEDOWN = kLineFlag | 0x87;
constexpr int LINE_HORIZ = kLineFlag | 0x88;
constexpr int LINE_TEELEFT = kLineFlag | 0x89;   // ┤: the line goes off to the left
constexpr int LINE_TEERIGHT = kLineFlag | 0x8A;  // ├
constexpr int LINE_TEEUP = kLineFlag | 0x8B;
constexpr int LINE_VERT = kLineFlag | 0x8C;
// Double lines.
constexpr int DLINE_TOPRIGHT = kLineFlag | 0x8D;
constexpr int DLINE_TOPLEFT = kLineFlag | 0x8E;
constexpr int DLINE_BOTLEFT = kLineFlag | 0x8F;
constexpr int DLINE_BOTRIGHT = kLineFlag | 0x90;
constexpr int DLINE_CROSS = kLineFlag | 0x91;
constexpr int DLINE_TEEDOWN = kLineFlag | 0x92;
constexpr int DLINE_HORIZ = kLineFlag | 0x93;
constexpr int DLINE_TEELEFT = kLineFlag | 0x94;   // ╣
constexpr int DLINE_TEERIGHT = kLineFlag | 0x95;  // ╠
constexpr int DLINE_TEEUP = kLineFlag | 0x96;
constexpr int DLINE_VERT = kLineFlag | 0x97;
// Shades.
constexpr int LINE_SHADELIGHT = kLineFlag | 0x98;
constexpr int LINE_SHADEDARK = kLineFlag | 0x99;

// True when ch (a ttyputc argument) names a line-drawing code.
constexpr bool islinecode(int ch) {
  return ch > 0 && (ch & kLineFlag) != 0 && (ch & 0xFFFF) >= kLineFirst && (ch & 0xFFFF) <= kLineLast;
}

// The PC graphic character (code page 437) of line-drawing code code
// (0x82-0x99, without the flag); any other byte comes back unchanged.
uint8_t linegraphic(uint8_t code);
// The plain ASCII look-alike of code; any other byte comes back unchanged.
uint8_t lineascii(uint8_t code);

}  // namespace vx
