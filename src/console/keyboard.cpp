// Reading keys and translating them into the system's key codes.
//
// The keyboard gives a character code and a scan code; a character code of
// 0 means an extended key (no character), named by its scan code.  The
// translation table below is searched in its order, first match wins.
#include "console/keys.h"
#include "console/screen.h"
#include "console/screenimage.h"

namespace vx {

uint8_t ttyabort = 0;
const char* helptopic = "";

namespace {

struct KeyEntry {
  int16_t code;  // what ttykey returns
  uint8_t key;   // scan code (extended) or character code
  bool extended;
};

constexpr KeyEntry kKeyTable[] = {
    {KEY_HELP, 59, true},     {KEY_SAVE, 60, true},     {KEY_DIAL1, 61, true},
    {KEY_DIAL2, 62, true},    {KEY_INCALL, 67, true},   {KEY_INFO, 68, true},     {KEY_SEARCH, 65, true},
    {KEY_ESC, 9, false},      {KEY_BS, 8, false},       {KEY_ENTER, 10, false},
    {KEY_HOME, 71, true},     {KEY_LEFT, 75, true},     {KEY_RIGHT, 77, true},
    {KEY_CLEFT, 115, true},   {KEY_CRIGHT, 116, true},  {KEY_UP, 72, true},
    {KEY_DOWN, 80, true},     {KEY_DEL, 83, true},      {KEY_CEND, 117, true},
    {KEY_PGDN, 81, true},     {KEY_PGUP, 73, true},     {KEY_REDRAW, 26, false},
};

// Every read from the keyboard runs the idle routines first (idle.cpp).
RawKey waitkey() {
  ttyidlewait();
  return platform().waitkey();
}

}  // namespace

int ttyrawkey() {
  const RawKey k = waitkey();
  if (k.ch == 0 && k.scan == 0 && k.foreign != 0) {
    ttyscreen.lastext = false;
    ttyscreen.lastforeign = k.foreign;
    ttyclock();
    return KEY_FOREIGN;
  }
  ttyscreen.lastext = k.ch == 0;
  int v = ttyscreen.lastext ? k.scan : k.ch;
  ttyclock();
  if (!ttyscreen.lastext && v == 13) v = 10;
  return v;
}

bool ttyrawext() { return ttyscreen.lastext; }

char32_t ttyforeign() { return ttyscreen.lastforeign; }

int ttybioskey(int& key) {
  const RawKey k = waitkey();
  if (k.ch != 0) {
    key = k.ch;
    return 1;
  }
  key = k.scan;
  return 0;
}

bool ttytranslate(int value, bool extended, int& code) {
  for (const KeyEntry& e : kKeyTable) {
    if (e.extended == extended && e.key == value) {
      code = e.code;
      return true;
    }
  }
  if (extended) return false;
  code = value;
  return true;
}

int ttykey() {
  for (;;) {
    const int v = ttyrawkey();
    int code;
    if (ttytranslate(v, ttyrawext(), code)) return code;
  }
}

}  // namespace vx
