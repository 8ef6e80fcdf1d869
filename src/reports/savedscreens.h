// Saved screens: the main menu's "Print screens" and "Discard screens",
// over the file "screen.sav" in the current directory that every F2
// appends the screen to (console/screen.h, ttysavescreen).
//
// The file is not interpreted here: printing passes it to the output
// engine as text, discarding deletes it.  State: the file open while one of
// the two entries runs, and its size.  Rows are 1-based.
#pragma once

#include <cstdint>

namespace vx {

// The saved-screens file name.
inline constexpr const char* kSavedName = "screen.sav";

// Opens "screen.sav" for reading and writing, making it (readable and
// writable by everyone the creation mask allows) when it does not exist,
// and finds its size.  Returns 1 with the file open (savedfile, savedsize)
// when it holds at least one byte.  Otherwise returns 0 with the file
// closed and the reason on row 24 after the error bell: "screen.sav is
// empty" for a file of size 0, or one that is missing and cannot be made
// because of that; "screen.sav is a link: not reading through it" for a
// symbolic link (F2 does not write through one either, so a link cannot
// lead the program out of its folder); "screen.sav:  " and the error text
// when it cannot be opened for another reason.  A missing file is left
// behind empty.
int savedcheck();

// "Print screens": savedcheck, the output destination ("PRINT SAVED
// SCREENS", lines on the screen in attr); ESC there returns.  The file
// goes to the output in pieces of at most 255 bytes, without a heading, 80
// wide, pages of 60 lines on a form of 66, stopping early when
// ttystopcheck says so or a read fails; then the output is ended and
// "Finished.  Press any key - " waits on row 23.  The file is not changed.
void savedprint(int attr);

// "Discard screens": savedcheck, then the size shown ("screen.sav has N
// characters") and "discard the saved screens in screen.sav?  " asked; yes
// deletes the file ("screen.sav cleared", or "can't clear screen.sav:  "
// and the reason after the bell), anything else leaves it as it is.  The
// screen's title is drawn in attr.
void saveddiscard(int attr);

// The file closed if one is open, as at program start.  For test fixtures.
void savedreset();

}  // namespace vx
