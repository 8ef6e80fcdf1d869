// vxfuzz [iterations [seed]]: random texts through dateparse, datetimeparse
// and numparse, random values through numfmt, on the scripted platform with
// its clock moved now and then.  Prints the first failed property and exits
// 1; exits 0 after the iterations (default 100000).  Run it in the
// sanitizer build so that a stray read or write stops it too.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "fuzz/randomtext.h"
#include "platform/scripted.h"

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                 : std::random_device{}();
  std::printf("vxfuzz: %ld iterations, seed %u\n", iterations, seed);
  std::fflush(stdout);

  vx::ScriptedPlatform platform;
  vx::setplatform(&platform);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> years(1900, 2078);
  vx::settoday(".");

  for (long i = 0; i < iterations; ++i) {
    if (i % 1000 == 0) {
      // A fresh today now and then, so texts are read against many dates.
      platform.setclock(years(rng), 1 + static_cast<int>(rng() % 12),
                        1 + static_cast<int>(rng() % 28), static_cast<long>(rng() % 86400));
      vx::settoday(".");
    }
    const std::string failure = vxfuzz::round(rng);
    if (!failure.empty()) {
      std::printf("vxfuzz: iteration %ld: %s\n", i, failure.c_str());
      return 1;
    }
  }
  std::printf("vxfuzz: all properties held\n");
  return 0;
}
