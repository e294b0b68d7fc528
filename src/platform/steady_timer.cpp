// The sleep is absolute on the monotonic clock, so an interrupted sleep resumes toward the
// same deadline and nothing adds up.
#include "platform/steady_timer.h"

#include <time.h>

#include <cerrno>
#include <chrono>

namespace kvl {
namespace {

// Long enough to cover the scheduler's wake-up lateness on an idle machine.
constexpr auto SpinMargin = std::chrono::milliseconds(1);

timespec ToTimespec(Timer::TimePoint point) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(point.time_since_epoch());
  timespec absolute{};
  absolute.tv_sec = static_cast<time_t>(sinceEpoch.count() / 1'000'000'000);
  absolute.tv_nsec = static_cast<long>(sinceEpoch.count() % 1'000'000'000);
  return absolute;
}

// std::chrono::steady_clock is CLOCK_MONOTONIC on Linux, so its time points are valid
// absolute times for clock_nanosleep.
void SleepUntil(Timer::TimePoint wakeUp) {
  const timespec until = ToTimespec(wakeUp);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

Timer::TimePoint SteadyTimer::now() { return std::chrono::steady_clock::now(); }

void SteadyTimer::waitUntil(TimePoint deadline) {
  if (deadline - now() > SpinMargin) SleepUntil(deadline - SpinMargin);
  while (now() < deadline) {
  }
}

}  // namespace kvl
