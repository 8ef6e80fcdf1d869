// Running the operator's dial command (VELDRIX_DIAL) for people without a
// modem: a softphone's dial command or an opener of tel: links.
//
// The command is run through the platform with exactly one argument, so
// neither the phone number nor anything in it passes through a shell.
// While it runs the program stays alive: the status-line clock is kept,
// and the first key typed is taken as the answer to the dialing prompt
// already on row 24.  Hot keys only ring the bell here, as they do while
// the dialer waits for the answer.
#include "console/keys.h"
#include "console/screen.h"
#include "phone/phone.h"
#include "platform/platform.h"

namespace vx {

CommandResult dialcommand(const char* command, const std::string& number, int* answer) {
  *answer = 0;
  auto serve = [answer]() {
    if (*answer == 0 && platform().keywaiting()) {
      const int v = ttyrawkey();
      int code = 0;
      if (ttytranslate(v, ttyrawext(), code)) {
        if (code < 0)
          ttybell();
        else
          *answer = code;
      }
    }
    ttyclock();
    ttyrefresh();
    return true;
  };
  return runcommand({command, number}, kDialLimitTicks, serve);
}

}  // namespace vx
