// The journal's CRC-32: the standard check value, and a CRC continued
// over pieces of every length and alignment equal to the CRC of the whole
// (the eight-byte steps and the byte steps must agree).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "storage/journal.h"

namespace vx {
namespace {

TEST(JournalCrc, StandardValueAndAnySplitAgree) {
  EXPECT_EQ(jnCrc(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(jnCrc(0, "", 0), 0u);
  std::mt19937 rng(7);
  std::string text(300, '\0');
  for (char& c : text) c = static_cast<char>(rng());
  // The CRC of the whole, a byte at a time, as the reference.
  uint32_t whole = 0;
  for (char c : text) whole = jnCrc(whole, &c, 1);
  for (size_t from = 0; from < 17; ++from)
    for (size_t cut = from; cut <= text.size(); cut += 7) {
      const uint32_t head = jnCrc(0, text.data(), from);
      const uint32_t mid = jnCrc(head, text.data() + from, cut - from);
      EXPECT_EQ(jnCrc(mid, text.data() + cut, text.size() - cut), whole) << from << " " << cut;
    }
}

}  // namespace
}  // namespace vx
