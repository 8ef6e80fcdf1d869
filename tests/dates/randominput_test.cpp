// A short random-input run of the parsers (the long one is vxfuzz): texts
// of up to 200 bytes, any byte from 1 to 255, through dateparse,
// datetimeparse and numparse, and random values through numfmt, with the
// properties of fuzz/randomtext.h checked on each.  Under the sanitizers a
// read or write outside a buffer stops the run as well.
#include <gtest/gtest.h>

#include <random>

#include "dates/fakeclock.h"
#include "fuzz/randomtext.h"

namespace {

class RandomInput : public datetest::OnFakeClock {};

TEST_F(RandomInput, ParsersHoldTheirPropertiesOnAnyText) {
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  for (int i = 0; i < 250000; ++i) {
    if (i % 500 == 0) {
      platform.setclock(1900 + static_cast<int>(rng() % 179), 1 + static_cast<int>(rng() % 12),
                        1 + static_cast<int>(rng() % 28), static_cast<long>(rng() % 86400));
      vx::settoday(".");
    }
    const std::string failure = vxfuzz::round(rng);
    ASSERT_EQ(failure, "") << "iteration " << i << ", seed " << seed;
  }
}

}  // namespace
