// Editing the phone log page: the status and message of the newest call.
// Older calls are history and cannot be changed here.
#include <cstddef>

#include "company/calls.h"
#include "company/companydb.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/keys.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "pages/calls.h"
#include "storage/database.h"

namespace vx {

namespace {

// The two fields sit on entry 0's row: no label text, so the label's own
// place is the field's.
const char* const kCallLabels[] = {"0627", "0645", nullptr};

constexpr uint16_t kEntry0 = offsetof(CompanyRecord, calls);
const FieldDef kCallFields[] = {
    {.offset = kEntry0 + offsetof(CallEntry, status), .size = 1, .kind = FK_CHOICE,
     .prompt = "phone status (", .words = "Busy Noans Incoming Ok", .tail = ") :  ",
     .helpkey = "c_pstat", .letters = "b n i o", .map = "bnio", .hiwidth = 6},
    {.offset = kEntry0 + offsetof(CallEntry, message), .size = sizeof(CallEntry::message),
     .prompt = "phone call message :  ", .helpkey = "c_phone_memo", .inwidth = 31,
     .hiwidth = 30},
};
constexpr int kCallFieldCount = 2;
constexpr int kStatusField = 1;

void callsbefore(int) { ttyclrmsg(colour(COL_CYAN)); }

// A busy or unanswered call was never talked on: its duration goes.
void callsstored(int field) {
  if (field == kStatusField) callsetstatus(curcompany.calls[0], curcompany.calls[0].status);
}

void callsdraw(int) { callsrow(0); }

}  // namespace

int callsfields(int first, int& changed) {
  FieldPage page{.labels = kCallLabels, .fields = kCallFields, .count = kCallFieldCount,
                 .record = &curcompany};
  page.before = callsbefore;
  page.stored = callsstored;
  page.draw = callsdraw;
  return fpedit(page, first, changed);
}

int callsedit() {
  if (curcompany.calls[0].when == 0) {
    ttyerror();
    ttyputs(colour(COL_LRED), "There is nothing to change");
    return 0;
  }
  callsshow();
  ttyrefresh();
  dialok = 0;
  const CallEntry before = curcompany.calls[0];
  int changed = 0;
  int field = 1;
  int answer = -1;
  for (;;) {
    field = callsfields(field, changed);
    if (!changed) {
      dialok = 1;
      return 0;
    }
    ttymsg22(colour(COL_LCYAN), "save changes?  ");
    answer = askyn(nullptr, "cm_save");
    if (answer >= 0) break;
  }
  dialok = 1;
  if (answer == 0) {
    curcompany.calls[0] = before;
    callsrow(0);
    return 0;
  }
  if (btUpdate(dbhandle, &curcompany) == 1) {
    callsrow(0);
    return 1;
  }
  // The browser reports the failure ("NOT CHANGED") and reads the record
  // again; the entry is put back meanwhile so the buffer matches the disk.
  curcompany.calls[0] = before;
  return 0;
}

}  // namespace vx
