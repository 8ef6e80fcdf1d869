// A record's history note: when it was added or last changed, drawn at the
// cursor.  An attr argument is an attribute byte, colour(COL_*) of
// colours.h.
#pragma once

#include <cstdint>

namespace vx {

// Puts a record's history note at the cursor in attr and blanks the rest of
// the row: "BEING ADDED" when added is 0; "ADDED ON <added>" when changed is
// 0 or equals added; else "LAST CHANGED ON <changed>".  Times read like
// "05 Jan 87 at 02:07pm".
void showstamp(int attr, uint32_t added, uint32_t changed);

}  // namespace vx
