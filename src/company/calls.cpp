// The phone log stack of a company record.
#include "company/calls.h"

#include "dates/dates.h"
#include "platform/platform.h"

namespace vx {

// Stamps new phone log entries and stacks them through callinsert. Halving the seconds makes a
// whole day fit 16 bits: the last second, 86399, gives 43199.
uint32_t callstamp() {
  const long seconds = platform().now().seconds;
  return (static_cast<uint32_t>(today()) << 16) | static_cast<uint32_t>((seconds / 2) & 0xFFFF);
}

void callpush(CompanyRecord& rec, char status) {
  CallEntry entry{};
  entry.when = callstamp();
  entry.status = status;
  callinsert(rec, entry);
}

void callsetstatus(CallEntry& call, char status) {
  call.status = status;
  if (status == 'b' || status == 'n') call.elapsed = 0;
}

}  // namespace vx
