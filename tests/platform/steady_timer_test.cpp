// The real timer never hands control back before the deadline it was given.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/steady_timer.h"

namespace kvl {
namespace {

TEST(SteadyTimerTest, ReturnsNoEarlierThanTheDeadline) {
  using namespace std::chrono_literals;
  SteadyTimer timer;
  // Below the spin margin, around it and well above it: the sleep and the spin both run.
  for (auto wait : {0us, 200us, 999us, 1001us, 3000us, 12000us}) {
    const Timer::TimePoint deadline = timer.now() + wait;
    timer.waitUntil(deadline);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline) << wait.count() << " us";
  }
}

TEST(SteadyTimerTest, ADeadlineInThePastReturnsAtOnce) {
  SteadyTimer timer;
  const Timer::TimePoint before = timer.now();
  timer.waitUntil(before - std::chrono::hours(1));
  // An hour's wait would have hung the test; reaching this line is the check.
  EXPECT_GE(timer.now(), before);
}

}  // namespace
}  // namespace kvl
