// The output engine's state, its settings and the begin and end of reports
// and destinations.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/colours.h"
#include "console/screen.h"
#include "console/utf8.h"
#include "platform/errnum.h"
#include "platform/platform.h"
#include "reports/emitdevice.h"
#include "reports/output.h"
#include "settings/settingsheader.h"
#include "storage/database.h"

namespace vx {

// Holds the state the rest of the engine works on and carries it from one report to the next.
// Settings are copied in first; emitopen then starts a report on the chosen destination, emitend
// finishes its last page, and emitclose also releases the capture file or printer job.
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
  // The zero fill ends the string, since strncpy adds no terminator when s has 7 or more bytes.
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
  output.jobreason[0] = 0;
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
  // A spooler's job ended with the run before: this run is a new job.
  if (output.destination == DEST_PRINTER && output.spooled && !output.printerjob &&
      emitprintersetup())
    output.printerjob = 1;
}

void emitend() {
  // Padding lines enter the capture buffer here, so the flush follows; emitpage also raises
  // pageno, so it is zeroed last.
  emitpage();
  emitflush();
  output.pageno = 0;
}

namespace {

// Says a print job that did not go out, and keeps the reason for emitdone.
// The reason comes from outside (a spooler's error output, perhaps in the
// user's language): UTF-8 is shown as code page 437.
void jobfailed(const std::string& why) {
  std::string text;
  int unmapped = 0;
  if (!utf8tocp437(why, &text, &unmapped)) text = why;
  std::snprintf(output.jobreason, sizeof output.jobreason, "%s", text.c_str());
  errnum = ERR_IO;
  output.failure = ERR_IO;
  ttyerror();
  ttyprintf(colour(COL_LRED), "printer error - %s", output.jobreason);
}

}  // namespace

int emitjobend() {
  emitend();
  if (!output.printerjob || !output.spooled || output.destination != DEST_PRINTER) return 1;
  output.printerjob = 0;
  ttymsg24(colour(COL_LRED), "printing - waiting for the print spooler - ");
  ttyrefresh();
  const std::string why = platform().printerclose(emitprinter);
  ttymsg24(colour(COL_LRED), "");
  if (why.empty()) return 1;
  jobfailed(why);
  return 0;
}

void emitclose() {
  emitjobend();
  emitcaptureclose();
  if (output.printerjob) {
    // A device printer's job ends with the menu visit.
    output.printerjob = 0;
    const std::string why = platform().printerclose(emitprinter);
    if (!why.empty()) jobfailed(why);
  }
  output.open = 0;
}

int emitpageno() { return output.open ? output.pageno : 0; }

}  // namespace vx
