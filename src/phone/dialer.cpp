// The dialer: F3, F4 and F9 on a company.
//
// Everything it writes goes to row 24; the page under it is left alone and
// the cursor is put back where the interrupted prompt had it.  The serial
// port is reached through the platform (initialise with the parameter
// byte, send one byte); the status words of the sends are not looked at: a
// modem that is absent or off simply does not dial.
#include <cstdio>
#include <string>

#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "console/strutil.h"
#include "phone/phone.h"
#include "platform/platform.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx {

namespace {

// Characters of a dial command's name shown in a message, and of the
// whole message (row 24 less its last column).
constexpr int kShownCommand = 40;
// Characters of a modem device's trouble shown on row 24.
constexpr int kShownReason = 52;
constexpr int kShownLine = 79;

void dialsend(int port, const char* bytes) {
  for (const char* p = bytes; *p; ++p) platform().serialsend(port, static_cast<uint8_t>(*p));
}

// The operator's dial command, or nullptr when VELDRIX_DIAL is not set or
// empty.
const char* dialcommandname() {
  const char* cmd = platform().envvar("VELDRIX_DIAL");
  return cmd != nullptr && cmd[0] != 0 ? cmd : nullptr;
}

// Runs the dial command for the number.  Returns true when it placed the
// call, with *answer the key typed meanwhile (0 none); otherwise says why
// on row 24.
bool dialbycommand(const char* cmd, const char* number, int* answer) {
  const CommandResult r = dialcommand(cmd, dialcommandnumber(number), answer);
  if (r.ok()) return true;
  ttyerror();
  ttyclreol(colour(COL_LRED));
  char text[160];
  if (r.outcome == CommandResult::notrun) {
    std::snprintf(text, sizeof text, "Cannot run the dial command %.*s", kShownCommand, cmd);
  } else if (r.outcome == CommandResult::timedout) {
    std::snprintf(text, sizeof text, "The dial command %.*s did not finish in %d s", kShownCommand,
                  cmd, kDialLimitSeconds);
  } else {
    const std::string why = !r.errline.empty()                     ? r.errline
                            : r.outcome == CommandResult::exited ? "status " + std::to_string(r.code)
                                                                 : "signal " + std::to_string(r.code);
    std::snprintf(text, sizeof text, "The dial command %.*s failed - %s", kShownCommand, cmd,
                  why.c_str());
  }
  text[kShownLine] = 0;
  ttyputs(colour(COL_LRED), text);
  return false;
}

// The modem's port could not be used: the bell, and on row 24 which port
// and device and why, as far as the serial line can tell.
void modemrefused(int port) {
  std::string why = platform().serialerror(port);
  if (why.empty()) why = "the line does not answer";
  ttyerror();
  ttyclreol(colour(COL_LRED));
  ttyprintf(colour(COL_LRED), "Modem on COM%d not usable - %.*s", port + 1, kShownReason, why.c_str());
}

}  // namespace

void dial(int which) {
  const int row = ttyrow(), col = ttycol();
  if (!dialok && pageediting && which >= 0 && which <= 2) {
    ttyerror();
    ttyclreol(colour(COL_LRED));
    ttyputs(colour(COL_LRED), kFinishEdit);
    ttymove(row, col);
    ttyrefresh();
    return;
  }
  if (!dialok || which < 0 || which > 2 || btCount(dbhandle) <= 0 || !companyexists(curcompany)) {
    ttybell();
    return;
  }
  ttyalert();

  if (which == 2) {
    ttyline(24);
    ttyprintf(colour(COL_LRED), "Incoming call from %s logged.",
              slottext(curcompany.name, sizeof curcompany.name).c_str());
    ttyclreol(colour(COL_LRED));
    ttymove(row, col);
    ttyrefresh();
    logcall('i');
    return;
  }

  const char* cmd = dialcommandname();
  const int port = cmd == nullptr ? settingsmodem() : -1;
  const bool modem = port >= 0 && port <= 3;
  if (modem && (platform().serialinit(port, kModemParams) & kSerialTimeout) != 0) {
    modemrefused(port);
    ttymove(row, col);
    ttyrefresh();
    return;
  }

  const char* slot = which == 0 ? curcompany.phone1 : curcompany.phone2;
  const std::string number = slottext(slot, sizeof curcompany.phone1);
  char dialstr[kDialMax + 1];
  const int len = dialstring(number.c_str(), dialstr);
  if (len < 8) {
    ttyerror();
    ttyclreol(colour(COL_LRED));
    if (!number.empty())
      ttyprintf(colour(COL_LRED), "Not a legal phone number - %s", number.c_str());
    else
      ttyprintf(colour(COL_LRED), "No %s phone number", which == 0 ? "phone 1" : "phone 2");
    ttymove(row, col);
    ttyrefresh();
    return;
  }

  ttyline(24);
  ttyclreol(colour(COL_LRED));
  ttyputs(colour(COL_LRED), "Dialing - pick up phone then press ");
  showchoices("(Busy Noanswer Ok) : ", -1);
  ttyrefresh();
  int answer = 0;
  dialok = 0;
  if (modem) {
    dialsend(port, settings.tone ? "\rATDT" : "\rATDP");
    dialsend(port, dialstr);
  } else if (cmd != nullptr && !dialbycommand(cmd, number.c_str(), &answer)) {
    dialok = 1;
    ttymove(row, col);
    ttyrefresh();
    return;
  }
  const int key = lower(answer != 0 ? answer : ttygetkey());
  dialok = 1;

  ttyline(24);
  ttyclreol(colour(COL_LRED));
  ttyputs(colour(COL_LRED), "Done.");
  ttymove(row, col);
  ttyrefresh();
  if (modem) dialsend(port, "\rATH\r");

  logcall(key == 'b' ? 'b' : key == 'n' ? 'n' : 'o');
}

}  // namespace vx
