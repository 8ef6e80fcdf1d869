// The report driver: one walk over the company database in the order of its
// current index, one company at a time in curcompany, so memory does not
// grow with the database.
#include <cstdio>
#include <vector>

#include "company/companydb.h"
#include "company/letters.h"
#include "company/record.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/slots.h"
#include "console/screen.h"
#include "dates/dates.h"
#include "platform/errnum.h"
#include "reports/output.h"
#include "reports/reports.h"
#include "reports/selection.h"
#include "storage/database.h"
#include "storage/errtext.h"

namespace vx {

ReportOps report;
int32_t printedcount = 0;
int64_t (*reportclockms)() = nullptr;

namespace {

constexpr int64_t kProgressEveryMs = 250;
int64_t lastprogress = -1;  // clock of the last progress note, -1 none yet
int notlogged = 0;          // letters the database refused to log this run
int notloggederr = 0;       // the error number of the last such refusal
// The companies of a run to a spooler whose letters wait for the job.
std::vector<RecNum> tolog;

int64_t nowms() { return reportclockms != nullptr ? reportclockms() : emitnowms(); }

// Takes the walk to the display at most four times a second: the company
// on row 24 and, while the output goes to paper or a file, the count so
// far on row 23.  Between those the screen changes only in its image, so a
// fast report does not pay for a terminal write per company.
void progress() {
  const int64_t now = nowms();
  if (lastprogress >= 0 && now - lastprogress < kProgressEveryMs) return;
  lastprogress = now;
  if (!output.toscreen && output.open) {
    char text[48];
    std::snprintf(text, sizeof text, "companies printed so far:  %d", static_cast<int>(printedcount));
    ttymsg23(colour(COL_LCYAN), text);
  }
  ttyrefresh();
}

}  // namespace

void reportsreset() {
  report = ReportOps{};
  printedcount = 0;
  lastprogress = -1;
  notlogged = 0;
  notloggederr = 0;
  tolog.clear();
  reportclockms = nullptr;
}

void logletter() {
  letterpush(curcompany);
  LetterEntry& top = curcompany.letters[0];
  top.date = today();
  top.status = 'S';
  slotput(top.memo, slottext(report.letterlog).c_str());
  if (btUpdate(dbhandle, &curcompany) != 1) {
    ++notlogged;
    notloggederr = errnum;
  }
}

namespace {

// The letters of a run to a spooler, once its job went out: each company
// printed gets its letter, then the database is synced once.
void logspooled() {
  for (const RecNum r : tolog) {
    if (btGoto(dbhandle, r) != 1 || btCurrent(dbhandle, &curcompany) != r) {
      ++notlogged;
      notloggederr = errnum;
      continue;
    }
    logletter();
  }
  if (!tolog.empty() && btSync(dbhandle) != 1) {
    notlogged = static_cast<int>(tolog.size());
    notloggederr = errnum;
  }
}

// Row 24 after a run to a spooler whose job failed or was stopped: the
// letters are not logged.  The end note it replaces said why.
void saynotlogged(bool stopped) {
  char text[81];
  if (stopped)
    std::snprintf(text, sizeof text, "ESC pressed - no letters logged");
  else
    std::snprintf(text, sizeof text, "not printed, no letters logged - %.46s", output.jobreason);
  ttyline(24);
  ttyputs(colour(COL_LRED), text);
  ttyclreol(colour(COL_CYAN));
}

}  // namespace

void reportdriver() {
  if (btFirst(dbhandle, &curcompany) != 1) return;
  if (report.heading != nullptr)
    emitopen(report.heading, 80, 66, 60);
  else
    emitopen(nullptr, 80, report.formlines, report.formlines);
  printedcount = 0;
  lastprogress = -1;
  notlogged = 0;
  tolog.clear();
  const bool spooled = output.destination == DEST_PRINTER && output.spooled;
  for (;;) {
    if (emitstopcheck()) break;
    ttyline(24);
    ttyclreol(colour(COL_LRED));
    ttyputs(colour(COL_LRED), slottext(curcompany.name).c_str());
    if (selected()) {
      if (report.line != nullptr) report.line();
      // A letter is logged only when its copy went out whole: not after the
      // output failed (a full disk, a printer given up) or was stopped.  A
      // spooler prints nothing before the job has ended, so its letters
      // wait for the job.
      if (!output.toscreen && report.letterlog[0] != 0) {
        emitflush();
        if (output.open && !ttyabort) {
          if (spooled)
            tolog.push_back(btCurrent(dbhandle, nullptr));
          else
            logletter();
        }
      }
      ++printedcount;
      if (output.destination == DEST_PRINTER && !spooled && selection.pause == 1) {
        ttymsg23(colour(COL_LCYAN), "Press any key for next form, ESC to stop: ");
        ttywait("c_between");
        if (ttyabort) break;
      }
    }
    progress();
    if (btNext(dbhandle, &curcompany) != 1 || btStatus() == BT_AT_LAST) break;
  }
  if (report.trailer != nullptr) report.trailer();
  // The run's job goes to the spooler now; "DONE" only once it took it.
  // An ESC at the form pause does not mark the paper as stopped.
  const bool stopped = ttyabort != 0;
  if (selection.pause == 1) ttyabort = 0;
  const bool printed = emitjobend() == 1;
  if (stopped) ttyabort = 1;
  const bool waiting = !tolog.empty();
  if (printed && !stopped) logspooled();
  tolog.clear();
  tolog.shrink_to_fit();
  emitdone();
  if (waiting && (stopped || !printed)) saynotlogged(stopped);
  if (notlogged > 0) {
    // The copies went out; their letters are not on file.  Said after the
    // end note, which would cover it.
    errnum = notloggederr;
    ttyerror();
    ttyline(24);
    ttyprintf(colour(COL_LRED), "%d letter%s not logged - %s", notlogged, notlogged == 1 ? "" : "s",
              errtext());
    ttyclreol(colour(COL_CYAN));
  }
  if (selection.pause == 1) ttyabort = 0;
  emitend();
  ttymsg23(colour(COL_LCYAN), "Press any key to continue: ");
  ttywait("c_end_report");
  ttyline(24);
  ttyclreol(colour(COL_CYAN));
}

}  // namespace vx
