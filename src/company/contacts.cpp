// Sorting the dated contacts and finding a contact by its day.
#include "company/contacts.h"

#include <utility>

namespace vx {

void contactssort(CompanyRecord& rec) {
  ContactEntry* e = rec.contacts;
  // A memo-less entry takes the last day so that it sorts last; one with a
  // memo on that day is told apart by its memo.
  for (int i = 0; i < kContactCount; ++i)
    if (e[i].memo[0] == '\0') e[i].date = kContactLast;
  for (int i = 0; i < kContactCount - 1; ++i)
    for (int j = i + 1; j < kContactCount; ++j)
      if (e[i].date > e[j].date) std::swap(e[i], e[j]);
  for (int i = 0; i < kContactCount; ++i)
    if (e[i].memo[0] == '\0') e[i].date = 0;
}

int contacton(const CompanyRecord& rec, DayNumber day) {
  for (int i = 0; i < kContactCount; ++i) {
    const ContactEntry& e = rec.contacts[i];
    if (e.date == 0) break;
    if (e.date == day) return i;
  }
  return -1;
}

}  // namespace vx
