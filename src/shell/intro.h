// The two screens that show the product rather than the data: the intro
// shown once at start-up, and the information window that F10 opens over
// any screen.
//
// Rows and columns are 1-based.  Sounds are timer divisors and ticks of the
// 18.2 Hz clock, as the platform's speaker takes them.
#pragma once

namespace vx {

// The logo: 8 rows of at most 67 characters in which every '@' is a filled
// cell.  It spells the product name in large letters.
constexpr int kLogoRows = 8;
extern const char* const intrologo[kLogoRows];

// The intro screen: logo with its shadow, name and version, notice, the
// contact block typed out (under 5 seconds), a short tone, then "Press any
// key to continue, F1 for a short tutorial -" and one key (F1 there shows
// the "intro" help and the wait goes on).  Returns on any key but ESC or
// Tab; those call quit.  A key pressed during the typeout ends the effect
// (the rest of the block shows at once, no tone) and is the prompt's key,
// so one key, or ESC, gets past the intro at once.
void intro();

// Writes text at the cursor in attr with the typewriter effect: each
// character is put and refreshed, a click sounds for each one that is not a
// blank, and every character, blank or not, takes 2 ticks.  Once a key is
// waiting (checked before each character) the rest of the text is put at
// once, without clicks or waits, and refreshed; the key is left waiting.
// REQUIRES: text != nullptr.
void typeout(int attr, const char* text);

// The information window over rows 7-17, columns 7-68: up to 7 lines about
// the product and "Press any key to continue - ".  One key read straight from
// the keyboard (no hot keys, not passed on) closes it, and the screen under
// it is given back exactly.  Installed as the F10 handler.
void infoscreen();

// The text lines of the information window, at most 58 characters each,
// ended by nullptr.
extern const char* const infolines[];

}  // namespace vx
