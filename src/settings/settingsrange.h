// The ranges the parameter pages accept for each value of the settings
// block, and the block read from a file held to them.
//
// A settings file is outside input: a value the pages would never have
// stored (a sync frequency of -5, a printer port of 9, a text slot without
// its terminating zero) is taken as the page's default, so the program
// never works with it.
//
//   value               range   default
//   sync frequency      1-20    5
//   printer margin      0-30    0
//   printer port        1-3     1
//   modem port          0-5     1 (none)
//   bells, monochrome, snow, setup on, tone, IBM printer   0-1
//                               1, 0, 0, 0, 1, 0
//   code and form names, printer code descriptions, default city, state
//   and zip: text that ends within its slot; else the slot is cut to it
#pragma once

#include <string>
#include <vector>

#include "settings/settingsheader.h"

namespace vx {

// Lists, one line each ("sync frequency -5 is outside 1-20"), every value
// of s outside its range.  Empty when all are within.
std::vector<std::string> settingsstrays(const SettingsHeader& s);

// Sets every value of s outside its range to its default (a text slot
// without its zero gets one in its last byte).  Returns how many were set.
int settingsmend(SettingsHeader& s);

// The same for the numbers only: the text slots are left as they are (a
// page shows a slot only up to its end, and keeps unused slots byte for
// byte).  Returns how many were set.
int settingsmendvalues(SettingsHeader& s);

// The sync frequency in force: settings.syncfreq when it is within its
// row's range of the table above (1-20), else the row's default (5).  A
// re-read of the file (settingsread) can bring back a value start-up
// mended; the browser asks here, so such a value never stops its flushes.
int settingssyncfreq();

}  // namespace vx
