// The settings put into force in the console.
#include "console/screen.h"
#include "settings/settingsheader.h"

namespace vx {

void settingsapply() {
  ttysetoptions(settings.bells != 0, settings.snow != 0, settings.mono != 0,
                settings.ibmprinter != 0);
}

}  // namespace vx
