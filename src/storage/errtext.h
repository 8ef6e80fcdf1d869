// Texts for the process's error number (platform/errnum.h): the system's
// own negative codes, the operating system's numbers, and the name of the
// routine a "subroutine error" names.  A header of its own, so that a
// module that only reports a failure does not include the engine.
#pragma once

namespace vx {

// Text for the process's current error number (vx::errnum).  The text lives
// in a static buffer that the next call overwrites.
const char* errtext();
// Names the routine that the -40 text ("subroutine error in %s") reports;
// the name is cleared once that text has been built.
void errsubroutine(const char* name);

}  // namespace vx
