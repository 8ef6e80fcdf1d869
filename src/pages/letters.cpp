// The letters page: drawing the log and editing its newest letter through
// the field-page loop.
#include "pages/letters.h"

#include <cstddef>

#include "company/companydb.h"
#include "company/letters.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/fieldpage.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/keys.h"
#include "console/menus.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "dates/dates.h"
#include "pages/header.h"
#include "storage/database.h"

namespace vx {

namespace {

// Edits here change only the current company's buffer in memory; btUpdate in lettersedit is the
// one step that stores them. lettersedit asks whether to add, then hands kPage to the field loop,
// which checks letteropen and redraws through letterdraw. lettersrow paints both the full log and
// the row being edited, so its columns and those of the label table have to agree.
constexpr int kLetterFields = 3;
// Each label is a position with no text: "0627" is row 6, column 27, where lettersrow puts the
// status.
const char* const kLetterLabels[kLetterFields + 1] = {"0603", "0627", "0642", nullptr};

// No index is added to the offset of the letters array, so each field lands in letter 0.
#define VX_SLOT(f) \
  .offset = offsetof(CompanyRecord, letters) + offsetof(LetterEntry, f), \
  .size = sizeof(LetterEntry::f)
// The highlight widths follow what lettersrow draws: 8 for "RECEIVED", 20 for the blanked memo.
const FieldDef kFields[kLetterFields] = {
    {VX_SLOT(date), .kind = FK_DATE, .prompt = "letter date :  ", .helpkey = "c_ldate",
     .hiwidth = 9},
    {VX_SLOT(status), .kind = FK_CHOICE, .prompt = "letter status (", .words = "Received Sent",
     .tail = ") :  ", .helpkey = "c_lstat", .letters = "r s", .map = "RS", .hiwidth = 8},
    {VX_SLOT(memo), .kind = FK_TEXT, .prompt = "letter memo:  ", .helpkey = "c_lmemo",
     .hiwidth = 20},
};
#undef VX_SLOT

// Status and memo belong to a letter: open once letter 0 has a date.
int letteropen(int field) { return field == 1 || curcompany.letters[0].date != 0; }

// The field number is ignored because one entry can alter more than its own field: a new date also
// changes the weekday beside it.
void letterdraw(int) { lettersrow(0); }

const FieldPage kPage = {.labels = kLetterLabels,
                         .fields = kFields,
                         .count = kLetterFields,
                         .record = &curcompany,
                         .editable = letteropen,
                         .draw = letterdraw};

// Row 23: "Choices: ENTER=update Add", the capitals bright.
void letterchoices() {
  const int cyan = colour(COL_LCYAN);
  const int bright = colourbright(COL_GREEN);
  ttymove(23, 1);
  ttyclreol(cyan);
  ttyputs(cyan, "Choices: ");
  ttyputs(bright, "ENTER");
  ttyputs(cyan, "=update ");
  ttyputs(bright, "A");
  ttyputs(cyan, "dd");
}

}  // namespace

void lettersrow(int k) {
  if (k < 0 || k >= kLetterDepth) return;
  const LetterEntry& e = curcompany.letters[k];
  if (e.date == 0) return;
  const int row = 6 + k;
  ttymove(row, 3);
  ttyputs(colour(COL_GREEN), datefmt("%dd %n3 %yy", e.date));
  ttyprintf(colour(COL_MAGENTA), "  %s", datefmt("%ww", e.date));
  ttymove(row, 27);
  // Any status but 'R' reads as sent; the padding to 8 characters wipes a longer "RECEIVED".
  ttyputs(colour(COL_RED), e.status == 'R' ? "RECEIVED" : "SENT    ");
  const int cyan = colour(COL_LCYAN);
  ttymove(row, 42);
  ttyblank(cyan, 20);
  ttyputs(cyan, slottext(e.memo).c_str());
}

void lettersshow() {
  ttytitle(colour(COL_CYAN), "CONTACT MENU");
  pageheader("LETTERS");
  ttymove(4, 1);
  ttyputs(colour(COL_LCYAN), "  DATE                    STATUS         MEMO");
  drawbox(colour(COL_CYAN), 5, 1, 16, 75, 1);
  for (int k = 0; k < kLetterDepth; ++k) lettersrow(k);
}

int lettersfields(int first, int& changed) { return fpedit(kPage, first, changed); }

int lettersedit() {
  letterchoices();
  ttymsg22(colour(COL_LCYAN), "option:  ");
  const int option = askletter("", "a", "c_opt_lett");
  ttymsg23(colour(COL_LCYAN), "");
  if (ttyabort) return 0;
  const bool adding = option == 1;

  setfields(kLetterLabels);
  int changed = 0;
  // Copied before letterpush moves the log, so it holds the old newest letter in both modes.
  const LetterEntry before = curcompany.letters[0];
  if (adding) {
    letterpush(curcompany);
    LetterEntry& top = curcompany.letters[0];
    top.date = today();
    top.status = 'S';
    slotput(top.memo, "");
    lettersshow();
  }
  int field = 1;
  for (;;) {
    field = lettersfields(field, changed);
    // Adding a letter does not set changed, so a new one left untouched ends here without the save
    // question.
    if (!changed) return 0;
    ttymsg22(colour(COL_LCYAN), "save changes?  ");
    const int answer = askyn(nullptr, "c_save");
    if (answer == 1) {
      const int stored = btUpdate(dbhandle, &curcompany) == 1 ? 1 : 0;
      lettersshow();
      return stored;
    }
    if (answer == 0) {
      // The pop has to come first: done after the copy, it would take the restored letter off
      // again.
      if (adding) letterpop(curcompany);
      curcompany.letters[0] = before;
      lettersshow();
      return 0;
    }
  }
}

}  // namespace vx
