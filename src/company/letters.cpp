// The letters log: pushing and popping slots 0 to 14, and the lookup of a
// letter by its day.  Slot 15 is never touched.
#include "company/letters.h"

namespace vx {

void letterpush(CompanyRecord& rec) {
  for (int i = kLetterDepth - 1; i >= 1; --i) rec.letters[i] = rec.letters[i - 1];
}

void letterpop(CompanyRecord& rec) {
  for (int i = 0; i < kLetterDepth - 1; ++i) rec.letters[i] = rec.letters[i + 1];
}

char letteron(const CompanyRecord& rec, DayNumber day) {
  for (int i = 0; i < kLetterDepth; ++i) {
    const LetterEntry& e = rec.letters[i];
    if (e.date == 0) break;
    if (e.date == day) return e.status;
  }
  return 0;
}

}  // namespace vx
