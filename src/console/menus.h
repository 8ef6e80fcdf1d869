// Numbered option menus, the title line of a screen, and frames.
//
// A menu is a list of positioned strings (see labels.h) ended by nullptr,
// with a parallel array of handlers and of help keys.  The operator types
// an item's number (its place in the list, from 1), or moves the highlight
// with the cursor keys and presses Enter; ESC at the "option: " prompt
// leaves the menu.  Rows and columns are 1-based.  An attr argument is an
// attribute byte, colour(COL_*) of colours.h.
#pragma once

namespace vx {

// Paints the rest of a menu's screen (usually its title line).
using MenuDraw = void (*)();
// Runs one menu item; called with the item's 0-based number.
using MenuHandler = void (*)(int item);

// The product title that ttytitle centres on row 1 and report headers
// print.  The shell sets it at start-up; it starts as "VELDRIX".
extern const char* producttitle;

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

// Title line: rows 1-23 blanked with attr, the title at (1,1) in COL_LCYAN
// (nullptr counts as ""), producttitle centred in COL_YELLOW, today's date
// ("MONDAY 05 JAN 87") right-aligned to end in column 80 in COL_LCYAN.
// The cursor is left after the date.
void ttytitle(int attr, const char* title);

// Frame over rows row..row+height and columns col..col+width, single or
// double lines (dbl != 0), in attr; the inside is not touched.  Parts that
// fall off the screen are clipped by the console.
void drawbox(int attr, int row, int col, int height, int width, int dbl);

}  // namespace vx
