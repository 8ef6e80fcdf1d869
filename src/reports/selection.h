// Report selection: which companies a report prints and in which order.
//
// The selection lives for the whole run (it is kept in no file) and keeps
// its values from one report to the next.  The SELECTION MENU page edits
// it; the today's and this week's contacts reports set it themselves.
// Day numbers are the unsigned 16-bit days of dates/dates.h.
#pragma once

#include <cstdint>

#include "dates/dates.h"

namespace vx {

// What select-by compares the bounds with.
constexpr int SEL_NONE = 0;
constexpr int SEL_NAME = 1;
constexpr int SEL_ZIP = 2;
constexpr int SEL_PRODUCT = 3;
constexpr int SEL_SIC = 4;

constexpr int kBoundMax = 15;

struct ReportSelection {
  int16_t sort = 0;          // index walked: 0 name, 1 product, 2 SIC code
  int16_t allcodes = 1;      // 1: codes are not tested
  int16_t codeset = 0;       // bit 0 = A ... bit 11 = L
  char letters[16] = {};     // letters of the selected codes (all twelve with allcodes)
  int16_t selectby = SEL_NONE;
  char start[kBoundMax + 1] = {};  // range of the select-by field
  char end[kBoundMax + 1] = {};
  int16_t contactdate = 0;   // 1: only companies with a dated contact in range
  DayNumber fromdate = 0;    // 0 = not set
  DayNumber todate = 0;
  int16_t pause = -1;        // pause between forms: 1 yes, -1 no
  uint8_t forms = 0;         // the page serves a form letter or label run
  uint8_t todayflag = 0;     // the today's contacts report runs
  uint8_t weekflag = 0;      // the this week's contacts report runs
};
extern ReportSelection selection;

// The selection back to its values at start-up (for tests).
void selectionreset();

// The SELECTION MENU page.  forms is 1 for a form letter or label run (the
// pause question is asked only for such a run to the printer).  Returns 1
// when the operator answers yes to "print report now?  ", 0 when he leaves
// without printing (no, or ESC at that question).
int selectionmenu(int forms);

// 1 when the company in curcompany passes the selection: codes (at least one
// of its codes among the selected, unless all codes), the select-by range
// (letters compared without case over at most the bound's length, so
// "Baker" lies within "B" .. "D"; an empty bound never fails anyone) and,
// with the contact-date flag, one dated contact from fromdate to todate.
// Else 0.
int selected();

// Emits the summary of the selection under the page header: an empty line,
// then what is selected and how it is sorted, each on a line of its own.
void selectionsummary();

// The report loop: the selection page (unless the today or week flag is
// set), then the current report over the database in the order of the sort
// index (reportdriver), again until the operator leaves the page; with the
// today or week flag set exactly one run.  The database goes back to
// curindex afterwards.
void runselection(int forms);

}  // namespace vx
