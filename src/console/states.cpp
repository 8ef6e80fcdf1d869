// The US state table (states.h), its lookups, and askstate, the prompt for
// a state code (prompts.h).
//
// Codes are two lower-case letters; lookups ignore case.  The table's order
// is fixed: record pages and reports refer to states by their index.
#include <cstring>

#include "console/colours.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/states.h"
#include "console/strutil.h"

namespace vx {

// An entry's position is its index, so inserting or sorting entries shifts the index of every
// state after that point. The codes must be lower case, because statefind folds only the typed
// text and not the table side. An array shorter than kStateCount would end in null pointers, which
// statefind would then read through.
const StateEntry StateTable[kStateCount] = {
    {"al", "Alabama"},       {"ak", "Alaska"},         {"az", "Arizona"},
    {"ar", "Arkansas"},      {"ca", "California"},     {"co", "Colorado"},
    {"ct", "Connecticut"},   {"de", "Delaware"},       {"fl", "Florida"},
    {"ga", "Georgia"},       {"hi", "Hawaii"},         {"id", "Idaho"},
    {"il", "Illinois"},      {"in", "Indiana"},        {"ia", "Iowa"},
    {"ks", "Kansas"},        {"ky", "Kentucky"},       {"la", "Louisiana"},
    {"me", "Maine"},         {"md", "Maryland"},       {"ma", "Massachusetts"},
    {"mi", "Michigan"},      {"mn", "Minnesota"},      {"ms", "Mississippi"},
    {"mo", "Missouri"},      {"mt", "Montana"},        {"ne", "Nebraska"},
    {"nv", "Nevada"},        {"nh", "New Hampshire"},  {"nj", "New Jersey"},
    {"nm", "New Mexico"},    {"ny", "New York"},       {"nc", "North Carolina"},
    {"nd", "North Dakota"},  {"oh", "Ohio"},           {"ok", "Oklahoma"},
    {"or", "Oregon"},        {"pa", "Pennsylvania"},   {"ri", "Rhode Island"},
    {"sc", "South Carolina"}, {"sd", "South Dakota"},  {"tn", "Tennessee"},
    {"tx", "Texas"},         {"ut", "Utah"},           {"vt", "Vermont"},
    {"va", "Virginia"},      {"wa", "Washington"},     {"wv", "West Virginia"},
    {"wi", "Wisconsin"},     {"wy", "Wyoming"},        {"dc", "Dist of Columbia"},
};

int statefind(const char* code) {
  if (code == nullptr || code[0] == '\0') return -1;
  for (int i = 0; i < kStateCount; ++i) {
    // The tests run left to right, so code[2] is read only once code[1] is known not to be the
    // terminator. "CA" matches "ca" and gives 4, while "c" and "cal" match nothing.
    const char* s = StateTable[i].code;
    if (lower(static_cast<unsigned char>(code[0])) == s[0] && code[1] != '\0' &&
        lower(static_cast<unsigned char>(code[1])) == s[1] && code[2] == '\0')
      return i;
  }
  return -1;
}

const char* statename(int index) {
  // This also takes the -1 of a failed statefind, so the result of a chained call has to be
  // checked for nullptr.
  if (index < 0 || index >= kStateCount) return nullptr;
  return StateTable[index].name;
}

int askstate(const char* cmds, const char* choices, const char* helpkey) {
  // The position is read once, before the loop, so each retry edits the same field wherever the
  // previous round left the cursor.
  int row = ttyrow();
  int col = ttycol();
  for (;;) {
    ttyedit(row, col, 3, cmds, choices, helpkey);
    // These cases leave without looking up inbuf. A result of 0 means inentered and inchoice were
    // both 0.
    if (inentered == 0 || inchoice != 0) return inchoice;
    // The 1 says only that the code is in the table; the caller gets the index by passing inbuf to
    // statefind.
    if (statefind(inbuf) >= 0) return 1;
    badinput(colour(COL_LRED), "Enter a valid state name (i.e. ca - California)");
  }
}

}  // namespace vx
