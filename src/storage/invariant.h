// Checks of the engine's own invariants.  The test build compiles them in
// (VX_INVARIANTS, set together with the sanitizers); in a release build
// kInvariants is false and every check is compiled away.
//
// A broken invariant is a fault of this code, never of a file read from
// disk (damage read from disk is a result, -1, as everywhere else), so it
// ends the process at once, naming the check and what broke: a test then
// fails at the change that broke it rather than somewhere later.
#pragma once

namespace vx {

#ifdef VX_INVARIANTS
inline constexpr bool kInvariants = true;
#else
inline constexpr bool kInvariants = false;
#endif

// Writes "invariant broken in <where>: <what>" to standard error and
// aborts.
[[noreturn]] void stbroken(const char* where, const char* what);

// Ends the process when problem is not null (a check's description of
// what is wrong).  Call it as: if constexpr (kInvariants) stinvariant(...).
inline void stinvariant(const char* where, const char* problem) {
  if (problem != nullptr) stbroken(where, problem);
}

}  // namespace vx
