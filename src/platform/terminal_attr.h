// How a PC text attribute shows on a terminal.
//
// The PC attribute byte: bits 0-2 foreground colour, bit 3 intensity,
// bits 4-6 background colour, bit 7 blink.  PC colour order is 0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey; terminals
// number colours 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, 8-15 their bright forms.
//
// Three kinds of display:
// - sixteen or more colours: intensity selects the bright foreground;
// - eight colours: intensity shows as bold;
// - no colours (also used in video mode 7): the attribute is read as on a
//   monochrome adapter: foreground 1 on black is underlined, any
//   background shows as reverse video, intensity as bold.
// Bit 7 shows as blink (the calendars mark a day with a contact this way).
// A terminal that cannot blink shows it underlined instead, so the day still
// stands out from the bright and reverse marks (blinkstandin).
// This header needs no terminal library, so tests include it directly.
#pragma once

#include <cstdint>

namespace vx {

enum class TermColours { none, eight, sixteen };

struct TermStyle {
  int fg = -1;  // terminal colour number, -1 with no colours
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  constexpr bool operator==(const TermStyle&) const = default;
};

// Terminal colour number of PC colour c (0..7).
constexpr int pccolour(int c) {
  constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[c & 7];
}

constexpr TermStyle attrstyle(uint8_t attr, TermColours colours) {
  TermStyle s;
  const int fg = attr & 7;
  const int bg = (attr >> 4) & 7;
  const bool intense = (attr & 0x08) != 0;
  s.blink = (attr & 0x80) != 0;
  switch (colours) {
    case TermColours::sixteen:
      s.fg = pccolour(fg) + (intense ? 8 : 0);
      s.bg = pccolour(bg);
      break;
    case TermColours::eight:
      s.fg = pccolour(fg);
      s.bg = pccolour(bg);
      s.bold = intense;
      break;
    case TermColours::none:
      s.bold = intense;
      s.reverse = bg != 0;
      s.underline = bg == 0 && fg == 1;
      break;
  }
  return s;
}

// The style as a terminal without blink shows it: blink becomes underline.
// On a terminal that blinks the style is returned unchanged.
constexpr TermStyle blinkstandin(TermStyle s, bool canblink) {
  if (!canblink && s.blink) {
    s.blink = false;
    s.underline = true;
  }
  return s;
}

}  // namespace vx
