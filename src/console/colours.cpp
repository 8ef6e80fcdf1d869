// The two colour schemes and the choice of the one in force.
//
// Attribute bytes are PC text attributes (low nibble foreground, bit 3
// intensity, high nibble background).  The monochrome scheme shows every
// index but COL_UNDERLINE as normal video.
#include "console/colours.h"

namespace vx {

const ColourScheme kColourScheme = {{
    0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09, 0x0A, 0x0B,
    0x0C, 0x0D, 0x0E, 0x0F, 0x16, 0x17, 0x26, 0x34, 0x64, 0x74, 0x75,
}};

const ColourScheme kMonoScheme = {{
    0x01, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
}};

namespace {
const ColourScheme* current = &kColourScheme;
}

const ColourScheme& scheme() { return *current; }

bool colourmono() { return current == &kMonoScheme; }

void colourselect(bool mono) { current = mono ? &kMonoScheme : &kColourScheme; }

uint8_t colour(int index) {
  if (index < 0 || index >= COL_COUNT) index = COL_CYAN;
  return current->attr[index];
}

uint8_t colourreverse() {
  const uint8_t a = current->attr[COL_CYAN];
  return static_cast<uint8_t>((a << 4) | (a >> 4));
}

uint8_t colourbright(int index) { return static_cast<uint8_t>(colour(index) + 8); }

}  // namespace vx
