// The reports menu, the report driver that walks the company database, and
// the six built-in lists (today's and this week's contacts, company list,
// phone list, phone log, letter log).
//
// A report is the title (reporttitle, output.h) and the operations in
// `report`: the page heading, the line printed for each selected company
// (from curcompany), the trailer after the last company, and the letter-log
// text that template runs record for every company they print.
#pragma once

#include <cstdint>

#include "reports/output.h"

namespace vx {

struct ReportOps {
  EmitHeading heading = nullptr;  // page heading; nullptr for template runs
  void (*line)() = nullptr;       // one selected company
  void (*trailer)() = nullptr;    // after the last company, or nullptr
  char letterlog[21] = {};        // not empty: log a sent letter per company
  int formlines = 0;              // page and form length of a template run
};
extern ReportOps report;

// Companies printed by the running report.  A line operation that prints
// nothing for a company takes its count back (printedcount - 1).  Wider
// than 16 bits, so a database of more than 32,767 companies is counted
// right in the trailer and on row 23.
extern int32_t printedcount;

// The reports state back to start-up (for tests): no report, count 0, the
// progress note's clock forgotten.
void reportsreset();

// The reports menu (main menu item 2): the destination first (ESC there
// returns at once), then the twelve reports until ESC; the destination is
// closed on the way out.
void reportsmenu();

// Runs the current report over the database once, in the order of its
// current index: for every company that passes `selected`, the line
// operation; then the trailer, the end of the run's print job
// (emitjobend: a spooler gets it and is waited for), "DONE" or "ESC
// pressed" (or the job's failure) on row 24 and "Press any key to
// continue: " on row 23.  An empty database returns at once with nothing
// shown.  With a letter-log text, each company whose copy went to a device
// printer or a capture file gets a sent letter (logletter) after it,
// unless the output failed or was stopped during it; to a spooler, the
// companies printed get theirs after the job went out, then the database
// is synced once, and when the job failed or the run was stopped none do
// and row 24 says "not printed, no letters logged - <reason>" or "ESC
// pressed - no letters logged".  No pause between forms is made for a
// spooler.  Row 24
// names the company being looked at; while the output goes to the printer
// or a capture file, row 23 tells how many companies were printed so far.
// Both reach the display at most four times a second (the first time once
// the first company is done); in between only the screen image changes.  Companies are read
// one at a time into curcompany.
void reportdriver();

// Adds the letter-log entry for curcompany: its letters move down one
// place (the oldest is lost), entry 0 becomes today, sent, the letter-log
// text; the record is written back (a failure is not reported).
void logletter();

// The six built-in reports, as the menu runs them (tests call them too):
// each sets reporttitle and `report`, then runs.
void runtodays();
void runweeks();
void runcompanylist();
void runphonelist();
void runphonelog();
void runletterlog();

// The progress note's clock in milliseconds; tests install their own.
// nullptr: the steady clock of the machine.
extern int64_t (*reportclockms)();

}  // namespace vx
