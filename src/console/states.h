// The US state table and its lookups.  askstate, the prompt for a state
// code, is in prompts.h.
//
// Codes are two lower-case letters; lookups ignore case.  The table's order
// is fixed: record pages and reports refer to states by their index.
#pragma once

namespace vx {

// One US state: a two-letter lower-case code and its name.
struct StateEntry {
  const char* code;
  const char* name;
};
constexpr int kStateCount = 51;
// The 51 states in the system's order: al Alabama (0) ... wy Wyoming (49),
// dc Dist of Columbia (50).
extern const StateEntry StateTable[kStateCount];

// The index 0-50 of a state code, case ignored; -1 for nullptr, "", or a
// code not in the table.
int statefind(const char* code);
// The name of state 0-50; nullptr for any other index.
const char* statename(int index);

}  // namespace vx
