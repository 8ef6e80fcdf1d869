// The title line that heads every screen, and frames.
//
// Rows and columns are 1-based.  An attr argument is an attribute byte,
// colour(COL_*) of colours.h.
#pragma once

namespace vx {

// The product title that ttytitle centres on row 1 and report headers
// print.  The shell sets it at start-up; it starts as "VELDRIX".
extern const char* producttitle;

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
