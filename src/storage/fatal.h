// The storage engine's few fatal conditions (memory or page stack
// exhausted, a database that cannot be created) end the run here.
#pragma once

namespace vx {

// Writes line (may be empty: nothing is written) to standard output and
// ends the process with status: through the platform when one is
// installed, else directly.
[[noreturn]] void stfatal(const char* line, int status);

}  // namespace vx
