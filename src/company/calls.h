// The phone log of a company record as a stack: the newest call is entry 0,
// a new call pushes the others down one place and the oldest of 15 falls
// off (record.h has the CallEntry layout).
//
// Stamps are those of the date library: day number in the high 16 bits,
// seconds since midnight / 2 in the low 16 bits.
#pragma once

#include <cstdint>

#include "company/record.h"

namespace vx {

// The stamp of a call made now: the system's today (dates.h, which the
// operator may have changed) in the high half and the clock's time of day
// in the low half.
uint32_t callstamp();

// Pushes a new call onto rec's phone log: entries 0-13 move to 1-14, the
// old entry 14 is lost, and entry 0 becomes `when` = callstamp(),
// `status` = status, `elapsed` 0 and an empty message (all 31 bytes zero).
void callpush(CompanyRecord& rec, char status);

// Changes the status of a logged call as the phone log page does: 'b'
// (busy) and 'n' (no answer) also clear `elapsed`, since such a call was
// never talked on; 'i' and 'o' keep it.  Any other status is stored as it
// is and keeps `elapsed`.
void callsetstatus(CallEntry& call, char status);

}  // namespace vx
