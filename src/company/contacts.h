// The dated contacts of a company: 15 entries of a date, a memo and a
// comment (CompanyRecord::contacts, record.h), kept in ascending date
// order with the empty entries last.
#pragma once

#include "company/record.h"
#include "dates/dates.h"

namespace vx {

// The date an entry without a memo gets while contactssort runs, so that it
// sorts after every real date: the last day the date library knows.
constexpr DayNumber kContactLast = 65379;

// Puts the 15 entries in order after an edit: every entry whose memo is
// empty is dropped (its date becomes 0; its memo and comment bytes stay in
// the slot), and the others are sorted by date, oldest first, with the
// dropped ones after them.  Entries of equal dates keep no particular order
// among themselves.  An entry dated kContactLast that has a memo stays
// where such a date sorts (last among the dated ones).
void contactssort(CompanyRecord& rec);

// The position (0 to 14) of the first contact dated day, scanning from
// position 0 and stopping at the first empty entry (date 0); -1 when none.
int contacton(const CompanyRecord& rec, DayNumber day);

}  // namespace vx
