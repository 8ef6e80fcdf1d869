// Numbered option menus.  The title line of a screen and frames are in
// frames.h.
//
// A menu is a list of positioned strings (see labels.h) ended by nullptr,
// with a parallel array of handlers and of help keys.  The operator types
// an item's number (its place in the list, from 1), or moves the highlight
// with the cursor keys and presses Enter; ESC at the "option: " prompt
// leaves the menu.  Rows and columns are 1-based.  An attr argument is an
// attribute byte, colour(COL_*) of colours.h.
#pragma once

// Until every user includes what it uses: the header split from this one.
#include "console/frames.h"

namespace vx {

// Paints the rest of a menu's screen (usually its title line).
using MenuDraw = void (*)();
// Runs one menu item; called with the item's 0-based number.
using MenuHandler = void (*)(int item);

// Runs the menu until the operator presses ESC (or Tab) at the start of the
// option field; ttyabort is then 1.  Each round: ttyabort cleared, rows 22-23
// blanked, draw called (when not nullptr), the items drawn in COL_LCYAN, the
// current item highlighted, "option: " at (3,1) and a number 1..n asked with
// the current item's help key.  A number or Enter calls handlers[item](item)
// and then draws the whole screen again with the same item highlighted.
// REQUIRES: items holds at least one entry; handlers and helpkeys have one
// entry per item.
void runmenu(int attr, MenuDraw draw, const char* const* items,
             const MenuHandler* handlers, const char* const* helpkeys);

// The item (0-based) to highlight after a navigation letter in incmd, from
// item cur of a menu of n items: 'h' item 0; 'u'/'d' the previous/next item
// in cur's column, wrapping; 'l'/'r' the next item on cur's row, wrapping;
// stays at cur when there is none, or for any other letter.
// REQUIRES: 0 <= cur < n, items holds n entries.
int menumove(int n, int cur, const char* const* items);

}  // namespace vx
