// The PRINTER PARAMETER MENU page (printerparameters).
//
// 68 fields over a working copy of the settings block; field i is entry i
// of the label table:
//   1 port, 2 end of line, 3 margin, 4 IBM compatible, 5 use setup;
//   6-12 setup bytes 1-7 (row 12);
//   13 + 7k the description of printer code k (k = 0..7, row 14 + k),
//   14 + 7k to 19 + 7k its bytes 1-6.
// A byte field shows its value right-aligned in 3 columns (blanks for 0)
// and "]" after it; its highlight is 3 wide.  A byte sequence ends at its
// first 0: entering 0 clears every byte after it, and a byte after a 0 is
// passed over without a question.
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/numbers.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "params/params.h"
#include "params/paramstate.h"
#include "settings/settingsheader.h"
#include "settings/settingsrange.h"

namespace vx {

namespace {

constexpr int kSetupBytes = 7;
constexpr int kCodeBytes = 6;
constexpr int kFirstSetup = 6;   // field of setup byte 1
constexpr int kFirstCode = 13;   // field of code 0's description
constexpr int kPerCode = 7;      // a description and six bytes
constexpr int kPrFields = kFirstCode + kPrinterCodes * kPerCode - 1;  // 68
static_assert(kPrFields == 68);

// The label table, built once: "RRCC" and the text.
struct PrinterLabels {
  char text[kPrFields][32];
  const char* ptr[kPrFields + 1];
};

PrinterLabels makelabels() {
  PrinterLabels l{};
  const char* const head[] = {"0401printer port:          ", "0441printer end-of-line:   ",
                              "0601line margin:           ", "0801IBM compatible?        ",
                              "1001use printer setup?     ", "1201printer setup codes   ["};
  int n = 0;
  for (const char* h : head) std::snprintf(l.text[n++], sizeof l.text[0], "%s", h);
  for (int b = 1; b < kSetupBytes; ++b)
    std::snprintf(l.text[n++], sizeof l.text[0], "12%02d[", 23 + 6 * b);
  for (int k = 0; k < kPrinterCodes; ++k) {
    std::snprintf(l.text[n++], sizeof l.text[0], "%02d01printer code %d:      ", 14 + k, k);
    for (int b = 0; b < kCodeBytes; ++b)
      std::snprintf(l.text[n++], sizeof l.text[0], "%02d%02d[", 14 + k, 35 + 6 * b);
  }
  for (int i = 0; i < kPrFields; ++i) l.ptr[i] = l.text[i];
  l.ptr[kPrFields] = nullptr;
  return l;
}
const PrinterLabels kPrLabels = makelabels();
const char* const* const kPrLabelTable = kPrLabels.ptr;

// What kind of field i is, and where in its sequence.
enum class PrKind { Head, Setup, Desc, Code };
struct PrWhere {
  PrKind kind;
  int code;  // printer code k (Desc, Code)
  int byte;  // 0-based byte in its sequence (Setup, Code)
};

PrWhere where(int field) {
  if (field < kFirstSetup) return {PrKind::Head, 0, 0};
  if (field < kFirstCode) return {PrKind::Setup, 0, field - kFirstSetup};
  const int k = (field - kFirstCode) / kPerCode;
  const int r = (field - kFirstCode) % kPerCode;
  if (r == 0) return {PrKind::Desc, k, 0};
  return {PrKind::Code, k, r - 1};
}

constexpr uint16_t setupoffset(int b) {
  return static_cast<uint16_t>(offsetof(SettingsHeader, setup) + b);
}
constexpr uint16_t codeoffset(int k) {
  return static_cast<uint16_t>(offsetof(SettingsHeader, prcodes) + k * sizeof(PrinterCode));
}

std::array<FieldDef, kPrFields> prfields() {
  std::array<FieldDef, kPrFields> t{};
  t[0] = {.offset = offsetof(SettingsHeader, lptport), .size = 1, .kind = FK_CHOICE,
          .prompt = "printer port (", .words = "lpt1 lpt2 lpt3", .tail = "):  ",
          .helpkey = "sys_port", .letters = "1 2 3", .lo = 1};
  // Stored by the page (two characters from one letter).
  t[1] = {.offset = offsetof(SettingsHeader, lineend), .size = 0, .kind = FK_CHOICE,
          .prompt = "printer end of line (", .words = "1=nl 2=cr 3=nl/cr 4=cr/nl",
          .tail = "):  ", .helpkey = "sys_eol", .letters = "1 2 3 4"};
  t[2] = {.offset = offsetof(SettingsHeader, margin), .size = 2, .kind = FK_NUMBER,
          .prompt = "line margin:  ", .helpkey = "sys_page_offset", .picture = "", .lo = 0,
          .hi = 30};
  t[3] = {.offset = offsetof(SettingsHeader, ibmprinter), .size = 1, .kind = FK_YESNO,
          .prompt = "Is printer IBM compatible?  ", .helpkey = "sys_ibm_comp"};
  t[4] = {.offset = offsetof(SettingsHeader, setupon), .size = 1, .kind = FK_YESNO,
          .prompt = "Initialize the printer?  ", .helpkey = "sys_pr_which"};
  const FieldDef byte{.size = 1, .kind = FK_NUMBER, .helpkey = "sys_printinit", .picture = "",
                      .lo = 0, .hi = 128, .hiwidth = 3};
  for (int b = 0; b < kSetupBytes; ++b) {
    t[kFirstSetup - 1 + b] = byte;
    t[kFirstSetup - 1 + b].offset = setupoffset(b);
  }
  for (int k = 0; k < kPrinterCodes; ++k) {
    const int desc = kFirstCode + k * kPerCode;
    t[desc - 1] = {.offset = codeoffset(k), .size = sizeof(PrinterCode::desc), .kind = FK_TEXT,
                   .helpkey = "c_pdesc", .inwidth = 11};
    for (int b = 0; b < kCodeBytes; ++b) {
      t[desc + b] = byte;
      t[desc + b].offset = static_cast<uint16_t>(codeoffset(k) + offsetof(PrinterCode, code) + b);
    }
  }
  return t;
}
const std::array<FieldDef, kPrFields> kPrFieldDefs = prfields();

SettingsHeader prwork{};
int16_t prlens[kPrFields + 1] = {};

// The byte sequence field i belongs to, and its length.
uint8_t* sequence(const PrWhere& w, int* len) {
  if (w.kind == PrKind::Setup) {
    *len = kSetupBytes;
    return prwork.setup;
  }
  *len = kCodeBytes;
  return prwork.prcodes[w.code].code;
}

std::string eoltext(const char* e) {
  if (e[0] == '\n') return e[1] == '\r' ? "nl/cr" : "nl";
  return e[1] == '\n' ? "cr/nl" : "cr";
}

void prdrawone(int field) {
  const PrWhere w = where(field);
  ttymove(labelrow(kPrLabelTable, field), labelfieldcol(kPrLabelTable, field));
  const int grey = colour(COL_GREY);
  if (w.kind == PrKind::Setup || w.kind == PrKind::Code) {
    int len = 0;
    const uint8_t v = sequence(w, &len)[w.byte];
    ttyblank(grey, 3);
    ttyputs(grey, v != 0 ? numfmt("3", v) : "   ");
    ttyputs(colour(COL_CYAN), "]");
    prlens[field] = 3;
    return;
  }
  std::string value;
  int blank = 10;
  char text[8];
  switch (field) {
    case 1:
      std::snprintf(text, sizeof text, "LPT%d:", prwork.lptport);
      value = text;
      blank = 5;
      break;
    case 2: value = eoltext(prwork.lineend); break;
    case 3: value = std::to_string(prwork.margin); break;
    case 4: value = prwork.ibmprinter != 0 ? "yes" : "no "; break;
    case 5: value = prwork.setupon != 0 ? "yes" : "no "; break;
    default:
      value = slottext(prwork.prcodes[w.code].desc);
      blank = 11;
      break;
  }
  prlens[field] = static_cast<int16_t>(value.empty() ? 1 : value.size());
  ttyblank(grey, blank);
  ttyputs(grey, value.c_str());
}

// After an entry: the field, and for a byte every byte after it in its
// sequence (a 0 may have cleared them).
void prdraw(int field) {
  prdrawone(field);
  const PrWhere w = where(field);
  if (w.kind != PrKind::Setup && w.kind != PrKind::Code) return;
  int len = 0;
  sequence(w, &len);
  for (int b = w.byte + 1; b < len; ++b) prdrawone(field + b - w.byte);
}

// A byte after a 0 asks nothing.
int preditable(int field) {
  const PrWhere w = where(field);
  if ((w.kind != PrKind::Setup && w.kind != PrKind::Code) || w.byte == 0) return 1;
  int len = 0;
  return sequence(w, &len)[w.byte - 1] != 0 ? 1 : 0;
}

void prprompt(int field) {
  const PrWhere w = where(field);
  ttymsg23(colour(COL_LCYAN), "");
  const int attr = colour(COL_LCYAN);
  switch (w.kind) {
    case PrKind::Setup: ttyprintf(attr, "print code %d:  ", w.byte); break;
    case PrKind::Desc: ttyprintf(attr, "print code description %d:  ", w.code); break;
    case PrKind::Code: ttyprintf(attr, "print code %d - %d:  ", w.code, w.byte); break;
    case PrKind::Head: break;
  }
}

void prstored(int field) {
  if (field == 2) {
    static constexpr const char* kEnds[] = {"\n", "\r", "\n\r", "\r\n"};
    const int n = inbuf[0] - '1';
    if (n < 0 || n > 3) return;
    prwork.lineend[0] = kEnds[n][0];
    prwork.lineend[1] = kEnds[n][1];
    prwork.lineend[2] = 0;
    return;
  }
  const PrWhere w = where(field);
  if (w.kind != PrKind::Setup && w.kind != PrKind::Code) return;
  int len = 0;
  uint8_t* seq = sequence(w, &len);
  if (seq[w.byte] == 0)
    for (int b = w.byte + 1; b < len; ++b) seq[b] = 0;
}

}  // namespace

void printerparameters() {
  drawlabels(colour(COL_CYAN), "PRINTER PARAMETER MENU", kPrLabelTable);
  setfields(kPrLabelTable);
  if (!settingsread()) return;
  settingsmendvalues(settings);  // the values in force, as on the system page
  prwork = settings;
  ttyline(2);
  ttyclreol(colour(COL_CYAN));
  showstamp(colour(COL_GREEN), prwork.added, prwork.changed);
  for (int i = 1; i <= kPrFields; ++i) prdrawone(i);

  FieldPage page{.labels = kPrLabelTable, .fields = kPrFieldDefs.data(), .count = kPrFields,
                 .record = &prwork};
  page.lens = prlens;
  page.promptrow = 23;
  page.plaincol = COL_GREY;
  page.editable = preditable;
  page.prompt = prprompt;
  page.stored = prstored;
  page.draw = prdraw;
  if (!paramsedit(page)) return;
  paramssave(prwork, false);
}

}  // namespace vx
