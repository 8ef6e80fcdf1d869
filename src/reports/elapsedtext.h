// TEMPORARY stand-in for the call timer's elapsed-time text, which the phone
// log report shows under ELAPSE.  The call timer's own routine cannot be
// reached from here (reports do not include the telephone module); once it
// lives in a module reports may include, this file goes and the phone log
// report calls that routine.  Same contract as the call timer's.
#pragma once

namespace vx::standin {

// "hh:mm:ss" of a duration in seconds: 8 characters below 100 hours
// ("00:03:07"); a negative duration counts as 0.  One static buffer, valid
// until the next call.
const char* elapsedtext(long seconds);

}  // namespace vx::standin
