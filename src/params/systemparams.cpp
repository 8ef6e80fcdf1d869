// The SYSTEM PARAMETER MENU page (systemparameters).
//
// Fourteen fields over a working copy of the settings block; field i is
// entry i of kSysLabels.  A value is drawn at its field column by blanking
// the field's width and putting the value in COL_GREY; the length drawn (1
// when empty) is the field's highlight width.
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/labels.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "params/params.h"
#include "params/paramstate.h"
#include "settings/settingsheader.h"
#include "settings/settingsrange.h"

namespace vx {

namespace {

// Sizes the field table, the width array and the drawing loop, so a new field also needs a label
// and a case in sysvalue.
constexpr int kSysFields = 14;

const char* const kSysLabels[] = {
    "0401error bells:       ", "0441sync frequency: ",  "0601screen type:       ",
    "0641snow on screen? ",    "0801modem port number: ", "0841dialing method: ",
    "1001default city:      ", "1201default state:     ", "1241default zip:    ",
    "1401form 1 name:       ", "1441form 2 name:    ",    "1601form 3 name:       ",
    "1641form 4 name:    ",    "1801form 5 name:       ", nullptr,
};

// Adds whole slots to the start of formnames; n counts from 0, so n = 2 gives the offset of form
// 3.
constexpr uint16_t formoffset(int n) {
  return static_cast<uint16_t>(offsetof(SettingsHeader, formnames) +
                               n * sizeof(SettingsHeader::formnames[0]));
}

// Entries count from 0 but fields from 1: t[i] describes field i + 1 and must keep the order of
// kSysLabels and of the cases in sysvalue.
constexpr std::array<FieldDef, kSysFields> sysfields() {
  std::array<FieldDef, kSysFields> t{};
  t[0] = {.offset = offsetof(SettingsHeader, bells), .size = 1, .kind = FK_YESNO,
          .prompt = "ring bell on error?  ", .helpkey = "sys_bell"};
  t[1] = {.offset = offsetof(SettingsHeader, syncfreq), .size = 2, .kind = FK_NUMBER,
          .prompt = "file system sync frequency:  ", .helpkey = "sys_syncfreq", .picture = "",
          .lo = 1, .hi = 20};
  // The map pairs m with 1 and c with 0, matching sysvalue, which shows nonzero as mono. Its
  // second byte is itself a zero, so the map's length cannot be found as a string's.
  t[2] = {.offset = offsetof(SettingsHeader, mono), .size = 1, .kind = FK_CHOICE,
          .prompt = "Mono or Color screen (", .words = "Mono Color", .tail = "):  ",
          .helpkey = "sys_mono", .letters = "m c", .map = "\x01\x00"};
  t[3] = {.offset = offsetof(SettingsHeader, snow), .size = 1, .kind = FK_YESNO,
          .prompt = "does the screen suffer from snow?  ", .helpkey = "sys_snow"};
  // n is 1 (none), "1" to "4" are 2 to 5.
  t[4] = {.offset = offsetof(SettingsHeader, modemport), .size = 1, .kind = FK_CHOICE,
          .prompt = "serial modem port (", .words = "None com1 com2 com3 com4", .tail = "):  ",
          .helpkey = "sys_com_port", .letters = "n 1 2 3 4", .lo = 1};
  t[5] = {.offset = offsetof(SettingsHeader, tone), .size = 1, .kind = FK_CHOICE,
          .prompt = "Tone or Pulse dial (", .words = "Tone Pulse", .tail = "):  ",
          .helpkey = "sys_tone", .letters = "t p", .map = "\x01\x00"};
  t[6] = {.offset = offsetof(SettingsHeader, defcity), .size = sizeof(SettingsHeader::defcity),
          .kind = FK_TEXT, .prompt = "default city (for new entries) :  ", .helpkey = "c_dcity",
          .inwidth = 16};
  t[7] = {.offset = offsetof(SettingsHeader, defstate), .size = sizeof(SettingsHeader::defstate),
          .kind = FK_STATE, .prompt = "default state (for new entries) :  ",
          .helpkey = "c_dstate"};
  t[8] = {.offset = offsetof(SettingsHeader, defzip), .size = sizeof(SettingsHeader::defzip),
          .kind = FK_TEXT, .prompt = "default zip (for new entries) :  ", .helpkey = "c_dzip",
          .inwidth = 11};
  constexpr const char* kFormPrompts[kFormCount] = {
      "form 1 name :  ", "form 2 name :  ", "form 3 name :  ", "form 4 name :  ",
      "form 5 name :  "};
  // Fills t[9] to t[13], which are fields 10 to 14. The table is evaluated at compile time, so a
  // larger kFormCount would stop the build instead of writing past the end.
  for (int n = 0; n < kFormCount; ++n)
    t[9 + n] = {.offset = formoffset(n), .size = sizeof(SettingsHeader::formnames[0]),
                .kind = FK_TEXT, .prompt = kFormPrompts[n], .helpkey = "c_form_name",
                .inwidth = 21};
  return t;
}
constexpr std::array<FieldDef, kSysFields> kSysFieldDefs = sysfields();

// The visit's working copy and highlight widths (fields 1..14).
SettingsHeader syswork{};
// One element more than there are fields, so the field number is the index; element 0 is never set
// by sysdraw.
int16_t syslens[kSysFields + 1] = {};

// The text field i shows for the working copy, and the width blanked first.
std::string sysvalue(int field, int* blank) {
  const SettingsHeader& w = syswork;
  *blank = 20;
  switch (field) {
    case 1: return w.bells != 0 ? "on" : "off";
    case 2: return std::to_string(w.syncfreq);
    case 3: return w.mono != 0 ? "mono" : "color";
    case 4: return w.snow != 0 ? "yes" : "no";
    case 5: {
      // Both 0 and 1 show as none.
      if (w.modemport < 2) return "none";
      *blank = 5;
      char text[8];
      // The stored value is one above the port number: 3 gives "COM2:", whose five characters are
      // just the width blanked.
      std::snprintf(text, sizeof text, "COM%d:", w.modemport - 1);
      return text;
    }
    case 6: return w.tone == 1 ? "tone" : "pulse";
    case 7: return slottext(w.defcity);
    case 8: {
      // The slot's text is looked up to show the state's name; an unmatched one must become ""
      // because a std::string cannot be built from a null pointer.
      const char* name = statename(statefind(slottext(w.defstate).c_str()));
      return name != nullptr ? name : "";
    }
    case 9: return slottext(w.defzip);
    // Takes fields 10 to 14, so field 10 reads formnames[0]; a number outside 1 to 14 would index
    // outside the array.
    default: return slottext(w.formnames[field - 10]);
  }
}

void sysdraw(int field) {
  int blank = 20;
  const std::string value = sysvalue(field, &blank);
  syslens[field] = static_cast<int16_t>(value.empty() ? 1 : value.size());
  ttymove(labelrow(kSysLabels, field), labelfieldcol(kSysLabels, field));
  // Blanking first removes the tail of a longer old value, as when "color" becomes "mono". The
  // text follows without another move, so this relies on the cursor still being at the field's
  // start.
  ttyblank(colour(COL_GREY), blank);
  ttyputs(colour(COL_GREY), value.c_str());
}

// The error bells follow the answer at once, saved or not.
void sysstored(int field) {
  if (field == 1) paramsbell(syswork.bells);
}

}  // namespace

void systemparameters() {
  drawlabels(colour(COL_CYAN), "SYSTEM PARAMETER MENU", kSysLabels);
  setfields(kSysLabels);
  if (!settingsread()) return;
  // The values the program works with: a stray value of the file is read
  // as the default start-up put in force, which the page shows and a save
  // writes.
  settingsmendvalues(settings);
  syswork = settings;
  const bool wasmono = settings.mono != 0;
  ttyline(2);
  ttyclreol(colour(COL_CYAN));
  showstamp(colour(COL_GREEN), syswork.added, syswork.changed);
  for (int i = 1; i <= kSysFields; ++i) sysdraw(i);

  FieldPage page{.labels = kSysLabels, .fields = kSysFieldDefs.data(), .count = kSysFields,
                 .record = &syswork};
  page.lens = syslens;
  page.promptrow = 23;
  page.plaincol = COL_GREY;
  page.stored = sysstored;
  page.draw = sysdraw;
  if (!paramsedit(page)) return;

  parambells = -1;  // the saved choice is the one in force now
  paramssave(syswork, (syswork.mono != 0) != wasmono);
}

}  // namespace vx
