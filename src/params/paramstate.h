// What the two parameter pages share: the edit-and-ask loop, the save, and
// the error-bell choice in force.  Only the files of params/ include this.
#pragma once

#include "console/fieldpage.h"
#include "settings/settingsheader.h"

namespace vx {

// The error-bell choice in force when the system page changed it without a
// save (1 on, 0 off); -1 when the settings block's own value is in force.
extern int parambells;

// Puts the error-bell choice on (1) or off (0) at once, leaving the
// console's other options as the settings block has them.
void paramsbell(int on);

// The fields of page from field 1 until ESC, then, when anything was
// typed, "save changes?  " on row 23 until it is answered (nothing answered
// goes back to the field last left).  Returns 1 for yes; 0 for no or when
// nothing was typed.
int paramsedit(const FieldPage& page);

// The working copy becomes the settings block (the stamps set), its values
// are put into force (the console's options, the bells as parambells says
// when it is set, and the output engine's printer settings) and the block
// is saved.  With rescheme set (the screen type changed) the colour scheme
// is chosen again (ttyvideo) first, row 24 blanked and the status line
// drawn again in it.  A failed save is said on row 24 after the error bell
// ("settings not saved - " and the reason).  Returns 1 when saved.
int paramssave(const SettingsHeader& work, bool rescheme);

}  // namespace vx
