// The letters log of a company: the stack of its last 15 letters, newest
// in slot 0 (CompanyRecord::letters, record.h).
//
// The letters page adds and takes back letters with these routines, and a
// form-letter run logs each letter it sends with them.  Only slots 0 to 14
// are ever read or written; slot 15 of the record is reserved and keeps
// whatever bytes it holds.
#pragma once

#include "company/record.h"
#include "dates/dates.h"

namespace vx {

// Makes room at the top of the log: slots 0 to 13 move one place down (their
// date, status and memo), so the letter in slot 14 is lost and slot 0 still
// holds what it held (now also in slot 1).  The caller then fills slot 0.
//
// To log a letter that was sent (what a form-letter run does for each
// company it writes to):
//   letterpush(curcompany);
//   curcompany.letters[0].date = today();
//   curcompany.letters[0].status = 'S';
//   slotput(curcompany.letters[0].memo, the memo);
//   btUpdate(dbhandle, &curcompany);
// The added and changed stamps of the record are not touched by the log.
void letterpush(CompanyRecord& rec);

// Takes back the top of the log: slots 1 to 14 move one place up, slot 14
// keeps what it held (now also in slot 13).  After a letterpush, letterpop
// gives back slots 0 to 13 as they were; slot 14 is then a copy of slot 13
// (the letter lost by the push does not come back).
void letterpop(CompanyRecord& rec);

// The status letter ('R' or 'S', as stored) of the first letter dated day,
// scanning slots 0 to 14 and stopping at the first empty one (date 0);
// 0 when none is.
char letteron(const CompanyRecord& rec, DayNumber day);

}  // namespace vx
