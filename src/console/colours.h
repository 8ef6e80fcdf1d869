// Colour schemes: the system's vocabulary for colours.
//
// Callers never write attribute numbers.  They name an index (COL_*) into
// the current ColourScheme and pass the attribute byte colour(index) to the
// drawing routines of screen.h.  An attribute byte is the PC text attribute:
// low nibble foreground (bit 3 high intensity), high nibble background.
//
// Two schemes exist: the colour scheme and the monochrome scheme, in which
// every index but COL_UNDERLINE shows as normal video (0x07).  ttyvideo
// (screen.h) chooses which one is in force; the console owns that choice.
#pragma once

#include <cstdint>

namespace vx {

constexpr int COL_UNDERLINE = 0;
constexpr int COL_BLUE = 1;
constexpr int COL_GREEN = 2;
constexpr int COL_CYAN = 3;  // normal text; the attribute used to blank
constexpr int COL_RED = 4;
constexpr int COL_MAGENTA = 5;
constexpr int COL_BROWN = 6;
constexpr int COL_GREY = 7;
constexpr int COL_LBLUE = 8;
constexpr int COL_LGREEN = 9;
constexpr int COL_LCYAN = 10;
constexpr int COL_LRED = 11;
constexpr int COL_LMAGENTA = 12;
constexpr int COL_YELLOW = 13;
constexpr int COL_WHITE = 14;
constexpr int COL_BROWN_ON_BLUE = 15;
constexpr int COL_GREY_ON_BLUE = 16;
constexpr int COL_BROWN_ON_GREEN = 17;
constexpr int COL_RED_ON_CYAN = 18;
constexpr int COL_RED_ON_BROWN = 19;
constexpr int COL_RED_ON_GREY = 20;
constexpr int COL_MAGENTA_ON_GREY = 21;
constexpr int COL_COUNT = 22;

// A table of 22 attribute bytes, indexed by COL_*.
struct ColourScheme {
  uint8_t attr[COL_COUNT];
};

// The two fixed schemes.
extern const ColourScheme kColourScheme;
extern const ColourScheme kMonoScheme;

// The scheme in force.  Before ttyvideo has run this is kColourScheme.
const ColourScheme& scheme();

// True when the monochrome scheme is in force.
bool colourmono();

// Puts the monochrome scheme (mono) or the colour scheme in force.  Called by
// ttyvideo; other callers go through ttyvideo so the choice stays in one place.
void colourselect(bool mono);

// Attribute byte of index in the scheme in force.
// An index outside 0..COL_COUNT-1 gives the COL_CYAN entry (normal text).
uint8_t colour(int index);

// The reverse attribute: the COL_CYAN entry with its two nibbles swapped
// (0x30 in colour, 0x70 in monochrome).  Menu bar, clock, chosen word.
uint8_t colourreverse();

// The bright form of an index: its entry plus 8 (for example COL_GREEN
// bright, 0x0A in colour, 0x0F in monochrome).  Out-of-range index: as colour.
uint8_t colourbright(int index);

}  // namespace vx
