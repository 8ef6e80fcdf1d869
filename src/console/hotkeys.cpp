// The hot keys every prompt knows, run inside ttygetkey.
//
// F2 (screen capture) and Ctrl-Z (repaint) are the console's own.  Help
// (F1), the information window (F10), the dialer (F3, F4, F9) and the
// search (F7) belong to upper layers, which install their handlers here at
// start-up; an empty slot does nothing.
#include "console/keys.h"
#include "console/screen.h"

namespace vx {

int dialok = 0;
int pageediting = 0;

namespace {

// Slot of each installable hot key, indexed by -code: KEY_HELP (-3) through
// KEY_SEARCH (-8).
constexpr int kFirstSlot = -KEY_HELP;
constexpr int kLastSlot = -KEY_SEARCH;
HotKeyHandler handlers[kLastSlot + 1] = {};

HotKeyHandler handlerfor(int code) {
  const int slot = -code;
  return slot >= kFirstSlot && slot <= kLastSlot ? handlers[slot] : nullptr;
}

// F1 and F10 pop up windows: the cursor is put back where the prompt had it.
void popup(HotKeyHandler h) {
  const int row = ttyrow(), col = ttycol();
  h(0);
  ttymove(row, col);
  ttyrefresh();
}

}  // namespace

bool ttysethotkey(int code, HotKeyHandler handler) {
  const int slot = -code;
  if (slot < kFirstSlot || slot > kLastSlot) return false;
  handlers[slot] = handler;
  return true;
}

int ttygetkey() {
  for (;;) {
    const int code = ttykey();
    HotKeyHandler h = handlerfor(code);
    switch (code) {
      case KEY_REDRAW:
        ttyredraw();
        break;
      case KEY_SAVE:
        ttysavescreen();
        break;
      case KEY_HELP:
      case KEY_INFO:
        if (h != nullptr) popup(h);
        break;
      case KEY_DIAL1:
        if (h != nullptr) h(0);
        break;
      case KEY_DIAL2:
        if (h != nullptr) h(1);
        break;
      case KEY_INCALL:
        if (h != nullptr) h(2);
        break;
      case KEY_SEARCH:
        if (h != nullptr) h(0);
        break;
      default:
        return code;
    }
  }
}

}  // namespace vx
