// The output engine's state, its settings and the begin and end of reports
// and destinations.
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/screen.h"
#include "platform/errnum.h"
#include "platform/platform.h"
#include "reports/emitdevice.h"
#include "reports/output.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx {

OutputState output;
uint8_t emitprinter = 0;
const char* reporttitle = "";

void emitreset() {
  emitcaptureclose();
  output = OutputState{};
  emitprinter = 0;
  reporttitle = "";
  emitclockms = nullptr;
}

void emitseteol(const char* s) {
  if (s == nullptr || std::strlen(s) > kEolMax) return;
  std::strcpy(output.eol, s);
}

void emitsetsetup(const char* s) {
  std::memset(output.setup, 0, sizeof output.setup);
  if (s != nullptr) std::strncpy(output.setup, s, kSetupMax);
}

void emitsetmargin(int n) {
  if (n > kMarginMax) n = kMarginMax;
  if (n < 0) n = 0;
  std::memset(output.margin, 0, sizeof output.margin);
  std::memset(output.margin, ' ', static_cast<size_t>(n));
  output.marginlen = static_cast<int16_t>(n);
}

void emitsettings() {
  std::string eol;
  if (settingseol(&eol)) emitseteol(eol.c_str());
  emitsetsetup(settingssetup().c_str());
  emitsetmargin(settingsmargin());
  const int port = settingsprinter();
  emitprinter = static_cast<uint8_t>(port >= 0 && port <= 2 ? port : 0);
}

void emitopen(EmitHeading heading, int width, int formlen, int pagelen) {
  emitend();
  output.open = 1;
  errnum = 0;
  output.failure = 0;
  output.heading = heading;
  output.linesonpage = 0;
  output.pageno = 1;
  output.needheading = 1;
  output.pageshown = 0;
  output.lastpollms = -1;  // a key typed ahead stops the report at once
  if (output.toscreen) {
    output.formlen = output.pagelen = 20;
    output.width = static_cast<int16_t>(width < 80 ? width : 80);
  } else {
    output.formlen = static_cast<int16_t>(formlen);
    output.pagelen = static_cast<int16_t>(pagelen);
    output.width = static_cast<int16_t>(width < kLineMax ? width : kLineMax);
  }
  if (output.width < 1) output.width = 1;
}

void emitend() {
  emitpage();
  emitflush();
  output.pageno = 0;
}

void emitclose() {
  emitend();
  emitcaptureclose();
  if (output.printerjob) {
    output.printerjob = 0;
    // The end of the job: a spooler gets it now and says whether it took it.
    const std::string why = platform().printerclose(emitprinter);
    if (!why.empty()) {
      errnum = ERR_IO;
      ttyerror();
      ttyprintf(colour(COL_LRED), "printer error - %s", why.c_str());
    }
  }
  output.open = 0;
}

int emitpageno() { return output.open ? output.pageno : 0; }

}  // namespace vx
