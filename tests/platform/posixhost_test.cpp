// Host services on the real machine: tick sleeps, the clock, free space
// and the end-of-session signals.
#include "platform/posixhost.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

TEST(PosixHost, SleepLastsAtLeastTheTicks) {
  for (unsigned ticks : {0u, 1u, 3u}) {
    const auto start = std::chrono::steady_clock::now();
    vx::hostsleepticks(ticks);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_GE(us, static_cast<long>(ticks * 1'000'000.0 / 18.2) - 1) << ticks << " ticks";
  }
}

TEST(PosixHost, NowIsTheLocalDateAndTime) {
  // Compared with the C library's own local time taken just before; retried
  // if a second boundary fell in between.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t t = time(nullptr);
    struct tm tmv;
    ASSERT_NE(localtime_r(&t, &tmv), nullptr);
    const vx::LocalTime now = vx::hostnow();
    if (time(nullptr) != t) continue;
    EXPECT_EQ(now.year, tmv.tm_year + 1900);
    EXPECT_EQ(now.month, tmv.tm_mon + 1);
    EXPECT_EQ(now.day, tmv.tm_mday);
    EXPECT_EQ(now.seconds, tmv.tm_hour * 3600L + tmv.tm_min * 60L + tmv.tm_sec);
    return;
  }
  FAIL() << "clock moved on every attempt";
}

TEST(PosixHost, FreeBytesOfTheCurrentDirectory) {
  EXPECT_GT(vx::hostfreebytes(), 0u);
}

// The flag stays set once raised, so each signal is raised in a child
// process of its own (the test binary may run every case in one process).
// The child's exit status says what it saw: 0 the flag clear before and
// set after with the signal's number, 2 already set before, 3 not set
// after, 4 another number noted, 5 a second signal replaced the first.
class PosixHostSignal : public ::testing::TestWithParam<int> {};

TEST_P(PosixHostSignal, OnlySetsTheFlag) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        vx::hostcatchsignals();
        if (vx::hostsignalled()) std::_Exit(2);
        raise(sig);  // the process survives: the handler only notes it
        if (!vx::hostsignalled()) std::_Exit(3);
        if (vx::hostendsignal() != sig) std::_Exit(4);
        raise(sig == SIGTERM ? SIGHUP : SIGTERM);
        std::_Exit(vx::hostendsignal() == sig ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EndSignals, PosixHostSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) {
                           switch (info.param) {
                             case SIGTERM: return "Term";
                             case SIGHUP: return "Hangup";
                             case SIGINT: return "Interrupt";
                             default: return "Quit";
                           }
                         });

}  // namespace
