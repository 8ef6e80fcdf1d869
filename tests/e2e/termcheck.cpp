// termcheck: a small program for checking the terminal backend by hand or
// from the tmux test.  Not part of the product.
//
// It opens the console on the terminal backend and draws a fixed screen:
//   row 1    title at column 1, '#' at column 80
//   row 3    "colours:" and, from column 10 every 3 columns, the two-digit
//            number of each colour index 0..21 in that index's colour
//   row 4    "reverse:" "RV" at column 10 in the reverse attribute, "BL" at
//            column 20 with attribute 0x8E (blinking yellow)
//   row 6    "codes:" and the 24 line-drawing codes 0x82..0x99 in order from
//            column 10
//   rows 8-12 a single-line box at column 10 and a double-line box at
//            column 20, each with a cross in the middle; shades at (8,30)
//   rows 14-16 the last key: its internal code (ttykey), how many keys
//            have been read, and every raw key the backend gave for it
//            ("c13" a character, "e59" an extended key by scan code,
//            "u142" a character code page 437 lacks, in hexadecimal)
//   row 18   "text:" and, from column 10, text whose code page 437 bytes
//            share their values with line-drawing codes: "Müller & Söhne,
//            Café Crème, Ça Va, Ü£" 
//   row 24   "message line" at column 1
//   row 25   "status" at column 1; the clock at columns 74-80
// Keys: Q ends the run (status 0), B rings the error bell, A the alert,
// K plays a click (silent), S turns break checking on (Ctrl-C then
// interrupts), W waits 20 seconds in tick waits (as the intro's typeout
// does) and then shows "waited" on row 24.  With "--hook FILE" a shutdown hook is
// installed that writes "hook" to FILE and ends the run with status 3.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/keys.h"
#include "console/linecodes.h"
#include "console/screen.h"
#include "platform/terminal_platform.h"

namespace vx {
namespace {

// The terminal backend, noting every raw key it hands out.
class RecordingTerminal : public TerminalPlatform {
 public:
  RawKey waitkey() override {
    const RawKey k = TerminalPlatform::waitkey();
    char buf[16];
    if (k.ch == 0 && k.scan == 0 && k.foreign != 0)
      std::snprintf(buf, sizeof buf, "u%X ", static_cast<unsigned>(k.foreign));
    else
      std::snprintf(buf, sizeof buf, "%c%d ", k.ch != 0 ? 'c' : 'e', k.ch != 0 ? k.ch : k.scan);
    raw += buf;
    return k;
  }
  std::string raw;
};

RecordingTerminal* term = nullptr;
const char* hookfile = nullptr;

void hook() {
  ttyclose();
  if (FILE* f = std::fopen(hookfile, "w")) {
    std::fputs("hook\n", f);
    std::fclose(f);
  }
  platform().exitprocess(3);
}

void putat(int row, int col, int attr, const char* s) {
  ttymove(row, col);
  ttyputs(attr, s);
}

void putcodes(int row, int col, int attr, const unsigned char* codes, int n) {
  ttymove(row, col);
  for (int i = 0; i < n; ++i) ttyputc(attr, codes[i] == ' ' ? ' ' : kLineFlag | codes[i]);
}

void drawfixed() {
  const int text = colour(COL_CYAN);
  putat(1, 1, colour(COL_YELLOW), "VELDRIX terminal check");
  putat(1, 80, colour(COL_WHITE), "#");
  putat(3, 1, text, "colours:");
  for (int i = 0; i < COL_COUNT; ++i) {
    ttymove(3, 10 + 3 * i);
    ttyprintf(colour(i), "%02d", i);
  }
  putat(4, 1, text, "reverse:");
  putat(4, 10, colourreverse(), "RV");
  putat(4, 20, 0x8E, "BL");

  putat(6, 1, text, "codes:");
  ttymove(6, 10);
  for (int c = 0x82; c <= 0x99; ++c) ttyputc(colour(COL_LBLUE), kLineFlag | c);

  const int frame = colour(COL_LBLUE);
  // single lines: corners 83 82 84 85, cross 86, tees 87 89 8A 8B, lines 88 8C
  const unsigned char single[5][7] = {
      {0x83, 0x88, 0x88, 0x87, 0x88, 0x88, 0x82}, {0x8C, ' ', ' ', 0x8C, ' ', ' ', 0x8C},
      {0x8A, 0x88, 0x88, 0x86, 0x88, 0x88, 0x89}, {0x8C, ' ', ' ', 0x8C, ' ', ' ', 0x8C},
      {0x84, 0x88, 0x88, 0x8B, 0x88, 0x88, 0x85}};
  // double lines: corners 8E 8D 8F 90, cross 91, tees 92 94 95 96, lines 93 97
  const unsigned char dbl[5][7] = {
      {0x8E, 0x93, 0x93, 0x92, 0x93, 0x93, 0x8D}, {0x97, ' ', ' ', 0x97, ' ', ' ', 0x97},
      {0x95, 0x93, 0x93, 0x91, 0x93, 0x93, 0x94}, {0x97, ' ', ' ', 0x97, ' ', ' ', 0x97},
      {0x8F, 0x93, 0x93, 0x96, 0x93, 0x93, 0x90}};
  for (int r = 0; r < 5; ++r) {
    putcodes(8 + r, 10, frame, single[r], 7);
    putcodes(8 + r, 20, frame, dbl[r], 7);
  }
  const unsigned char shades[4] = {0x98, 0x98, 0x99, 0x99};
  putcodes(8, 30, frame, shades, 4);

  putat(18, 1, text, "text:");
  putat(18, 10, colour(COL_WHITE), "M\x81ller & S\x94hne, Caf\x82 Cr\x8Ame, \x80" "a Va, \x9A\x9C");

  putat(14, 1, text, "code:");
  putat(15, 1, text, "count:");
  putat(16, 1, text, "raw:");
  putat(24, 1, text, "message line");
  putat(25, 1, text, "status");
}

void showkey(int code, long count) {
  ttyclrrow(colour(COL_CYAN), 14, 10);
  ttyclrrow(colour(COL_CYAN), 15, 10);
  ttyclrrow(colour(COL_CYAN), 16, 10);
  ttymove(14, 10);
  ttyprintf(colour(COL_WHITE), "%d", code);
  ttymove(15, 10);
  ttyprintf(colour(COL_WHITE), "%ld", count);
  putat(16, 10, colour(COL_WHITE), term->raw.c_str());
  ttymove(14, 1);
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  using namespace vx;
  RecordingTerminal t;
  term = &t;
  setplatform(&t);
  if (argc == 3 && std::strcmp(argv[1], "--hook") == 0) {
    hookfile = argv[2];
    t.setshutdownhook(hook);
  }
  ttyopen(colour(COL_CYAN));
  drawfixed();
  ttymove(14, 1);
  long count = 0;
  for (;;) {
    ttyrefresh();
    t.raw.clear();
    const int code = ttykey();
    showkey(code, ++count);
    if (code == 'Q') break;
    if (code == 'B') ttybell();
    if (code == 'A') ttyalert();
    if (code == 'K') platform().tone(1200, 1);
    if (code == 'S') platform().setbreakcheck(true);
    if (code == 'W') {
      putat(24, 1, colour(COL_CYAN), "waiting     ");
      ttyrefresh();
      for (int i = 0; i < 182; ++i) platform().waitticks(2);
      putat(24, 1, colour(COL_CYAN), "waited      ");
    }
  }
  ttyclose();
  platform().writeout("termcheck done\n");
  platform().exitprocess(0);
}
