// The disk-space estimate: how many more companies fit on the file system
// that holds the data, one company reckoned at 2000 bytes.
#include <cstdint>
#include <limits>

#include "platform/platform.h"
#include "company/companydb.h"

namespace vx {

namespace {

constexpr uint64_t kBytesPerCompany = 2000;

}  // namespace

// The free-byte figure is kept in 64 bits: a disk with more than 4 GB free
// would otherwise wrap around and could show no room at all.
int32_t diskroom() {
  const uint64_t n = platform().freebytes() / kBytesPerCompany;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  return n > kMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(n);
}

}  // namespace vx
