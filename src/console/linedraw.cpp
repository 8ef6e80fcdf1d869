// The line-drawing codes 0x82-0x99 and what they leave the image as.
//
// Frames are drawn with these 24 internal codes and stored as such; they are
// translated only on the way out: to the PC graphic characters (code page
// 437) on the display and, for an IBM-compatible printer, in "screen.sav";
// otherwise to plain ASCII look-alikes.
#include "console/screenimage.h"

namespace vx {

namespace {

constexpr uint8_t kFirst = 0x82;
constexpr uint8_t kLast = 0x99;

// Indexed by code - 0x82.
constexpr uint8_t kIbm[kLast - kFirst + 1] = {
    0xBF, 0xDA, 0xC0, 0xD9, 0xC5, 0xC2, 0xC4, 0xB4,  // 0x82-0x89 single
    0xC3, 0xC1, 0xB3,                                // 0x8A-0x8C single
    0xBB, 0xC9, 0xC8, 0xBC, 0xCE, 0xCB, 0xCD, 0xB9,  // 0x8D-0x94 double
    0xCC, 0xCA, 0xBA,                                // 0x95-0x97 double
    0xB0, 0xB2,                                      // 0x98-0x99 shades
};
constexpr char kAscii[kLast - kFirst + 1 + 1] = "++++++-+++|++++++-+++|*x";

}  // namespace

uint8_t ttyibmchar(uint8_t ch) {
  return ch >= kFirst && ch <= kLast ? kIbm[ch - kFirst] : ch;
}

uint8_t ttyasciichar(uint8_t ch) {
  return ch >= kFirst && ch <= kLast ? static_cast<uint8_t>(kAscii[ch - kFirst]) : ch;
}

}  // namespace vx
