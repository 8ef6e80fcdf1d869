// The line-drawing codes 0x82-0x99 and what they leave the image as (the
// table is in linecodes.h).
#include "console/linecodes.h"

namespace vx {

namespace {

// Indexed by code - kLineFirst.
constexpr uint8_t kGraphic[kLineLast - kLineFirst + 1] = {
    0xBF, 0xDA, 0xC0, 0xD9, 0xC5, 0xC2, 0xC4, 0xB4,  // 0x82-0x89 single
    0xC3, 0xC1, 0xB3,                                // 0x8A-0x8C single
    0xBB, 0xC9, 0xC8, 0xBC, 0xCE, 0xCB, 0xCD, 0xB9,  // 0x8D-0x94 double
    0xCC, 0xCA, 0xBA,                                // 0x95-0x97 double
    0xB0, 0xB2,                                      // 0x98-0x99 shades
};
constexpr char kAscii[kLineLast - kLineFirst + 1 + 1] = "++++++-+++|++++++-+++|*x";

constexpr bool inrange(uint8_t code) { return code >= kLineFirst && code <= kLineLast; }

}  // namespace

uint8_t linegraphic(uint8_t code) { return inrange(code) ? kGraphic[code - kLineFirst] : code; }

uint8_t lineascii(uint8_t code) {
  return inrange(code) ? static_cast<uint8_t>(kAscii[code - kLineFirst]) : code;
}

}  // namespace vx
