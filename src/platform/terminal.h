// The terminal backend: the platform on a real terminal.
//
// The screen is 80x25 at the top-left of the terminal, drawn through the
// terminal's own description (terminfo), characters as Unicode from code
// page 437, PC attributes as the terminal's colours (see terminal_attr.h).
// Keys arrive as the PC keyboard gives them.  Nothing of the terminal
// library shows through this header.
//
// Behaviour worth knowing:
// - consoleopen first asks a terminal smaller than 80x24 to grow to 80x25
//   (the xterm window-size request, sent only where TERM names a terminal
//   that knows it) and waits briefly for the new size.  A terminal still
//   too small is refused with "screen must be at least 80 by 24 (it is 80
//   by 23): enlarge the window" (its real size) and otherwise left
//   untouched; an unknown terminal type gives "terminal type not known",
//   and one that cannot address the cursor "the terminal cannot address
//   the cursor (TERM is dumb)" (TERM's value, cut to 20 characters).
// - A terminal of exactly 24 rows shows rows 1-24 of the screen and leaves
//   the status line out (shownrows gives 24); grown to 25 rows it shows it
//   again at the repaint.
// - Output: only cells that changed are sent, the terminal's cursor and
//   attribute kept between writes, so a typed character costs its own
//   bytes.  Under a UTF-8 locale (and TERM not of the VT family) every
//   byte shows as its code page 437 character and putforeign's characters
//   as themselves; otherwise text shows as ASCII look-alikes (e acute as
//   e) and box characters come from the terminal's line-drawing set.
// - The video mode is 3 on a terminal with colours, 7 without (3 until the
//   console is first opened); setvideomode is remembered, and mode 7 shows
//   attributes as on a monochrome adapter.
// - Keys: F1-F10, the cursor block, Ctrl-Left/Right/End, Tab, Esc, Enter
//   (13), Ctrl-J (10), Backspace (^H and DEL both 8); Ctrl-C, Ctrl-Z and
//   Ctrl-\ are keys while break checking is off (the default).  A typed
//   UTF-8 character that code page 437 holds arrives as its byte; one it
//   lacks as RawKey::foreign.  An Esc followed at once by a character
//   (Alt-letter), keys the PC has no code for and bytes that are no UTF-8
//   are dropped, each alone, and the keys before and after them arrive.
//   The common xterm and VT220 sequences of these keys work whatever TERM
//   says, unless the description gives them another meaning.
// - A resize repaints the whole screen from the backend's copy of the cells,
//   and so does repaintall (the console's Ctrl-Z).  While the terminal is
//   below 80x24 a one-line notice stands in for the screen; drawing goes
//   on unseen, and keys are held back, unread by the program, until it is
//   big enough again and repainted.
// - tone: divisors 18000 (error bell) and 8000 (alert) ring the terminal
//   bell, others are silent; tone returns at once (waitticks waits).
// - SIGHUP, SIGTERM, SIGINT and SIGQUIT (the last two as sent by another
//   process: typed, Ctrl-C and Ctrl-\ stay keys) end the session at the
//   next key wait or key poll, or within a tenth of a second of a tick wait
//   (the intro's typeout, a pause): the shutdown hook runs if one is set,
//   else the console is closed.  The process then ends with status 128 +
//   the signal's number, whatever status the hook asks exitprocess for.
// - Serial lines and printers are those of serialline.h and printerport.h
//   (named by VELDRIX_COM1..4 and VELDRIX_LPT1..3); they are closed when the
//   process ends through exitprocess or the end-of-session signals, and
//   when the platform is destroyed.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace vx {

// A new terminal platform; the console is not open yet.
std::unique_ptr<Platform> maketerminalplatform();

}  // namespace vx
