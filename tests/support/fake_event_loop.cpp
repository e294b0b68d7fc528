// Callbacks may add or remove watches, so each pass works from ids and looks each up again.
#include "support/fake_event_loop.h"

#include <poll.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace kvl::test {

// Keeps timers and awaited answers in two maps and moves the fake time instead of sleeping. A pass
// first waits for the real answers, then runs the timers that are due; the calls that move time
// differ in how far they go. Entries are keyed by an id from one counter, and the watch handed
// back removes its entry by that id. The watches point to this loop, so it has to outlive them.
EventLoop::Watch FakeEventLoop::watchReadable(int /*fd*/, Callback /*onReadable*/) { return Watch(); }

EventLoop::Watch FakeEventLoop::watchAnswer(int fd, Callback onAnswer) {
  const std::uint64_t id = nextId_++;
  answers_.emplace(id, Answer{fd, std::move(onAnswer)});
  return Watch([this, id] { answers_.erase(id); });
}

// Far beyond any answer's own deadline: one that has not come by then never will.
void FakeEventLoop::takeAnswers() {
  constexpr int LongestAnswerMs = 10'000;
  while (!answers_.empty()) {
    // A copy, because the callback may drop its own watch, which erases the map entry while the
    // callback is still running.
    const Answer answer = answers_.begin()->second;
    pollfd watched{answer.fd, POLLIN, 0};
    if (::poll(&watched, 1, LongestAnswerMs) <= 0) throw std::runtime_error("an answer asked for did not come");
    answer.onAnswer();
  }
}

EventLoop::Watch FakeEventLoop::every(std::chrono::milliseconds period, Callback onTick) {
  // The first tick comes one full period from now, not at once.
  return timer(timer_.now() + period, period, std::move(onTick));
}

EventLoop::Watch FakeEventLoop::after(std::chrono::milliseconds delay, Callback onDue) {
  // A period of zero marks a timer that runs once; runDueTimers and firstDue tell the two kinds
  // apart by it.
  return timer(timer_.now() + delay, std::chrono::milliseconds::zero(), std::move(onDue));
}

EventLoop::Watch FakeEventLoop::at(FakeTimer::TimePoint due, Callback onDue) {
  return timer(due, std::chrono::milliseconds::zero(), std::move(onDue));
}

EventLoop::Watch FakeEventLoop::timer(FakeTimer::TimePoint due, std::chrono::milliseconds period, Callback onDue) {
  const std::uint64_t id = nextId_++;
  timers_.emplace(id, Timer{due, period, std::move(onDue)});
  return Watch([this, id] { timers_.erase(id); });
}

void FakeEventLoop::runDueTimers() {
  takeAnswers();
  std::vector<std::uint64_t> due;
  for (const auto& [id, t] : timers_) {
    if (t.due <= timer_.now()) due.push_back(id);
  }
  for (std::uint64_t id : due) {
    auto found = timers_.find(id);
    // An earlier callback in this pass may have removed this timer.
    if (found == timers_.end()) continue;
    Callback onDue = found->second.onDue;
    if (found->second.period == std::chrono::milliseconds::zero()) {
      timers_.erase(found);
    } else {
      // Counted from the time it was due, not from now, so ticks do not drift. One pass runs a
      // timer once: with a period of 100 ms, due at 100 and the time at 350, it runs now and is
      // next due at 200.
      found->second.due += found->second.period;
    }
    onDue();
  }
}

void FakeEventLoop::runOnce(std::optional<std::chrono::milliseconds> timeout) {
  std::optional<FakeTimer::TimePoint> next = firstDue(false);
  // The nearer of the two wins: with a timer due in 30 ms, a timeout of 10 ms moves the time by
  // 10. With neither a timer nor a timeout the time stays where it is.
  if (timeout && (!next || timer_.now() + *timeout < *next)) next = timer_.now() + *timeout;
  if (next) timer_.waitUntil(*next);
  runDueTimers();
}

std::optional<FakeTimer::TimePoint> FakeEventLoop::firstDue(bool oneShotOnly) const {
  std::optional<FakeTimer::TimePoint> first;
  for (const auto& [id, t] : timers_) {
    if (oneShotOnly && t.period != std::chrono::milliseconds::zero()) continue;
    if (!first || t.due < *first) first = t.due;
  }
  return first;
}

void FakeEventLoop::runFor(std::chrono::nanoseconds span) {
  takeAnswers();
  const FakeTimer::TimePoint end = timer_.now() + span;
  // The next timer is looked up anew after each pass, since callbacks add and remove timers. One
  // due exactly at the end still runs: a span of 250 ms with a 100 ms period ticks at 100 and 200,
  // and the time then goes on to 250.
  for (std::optional<FakeTimer::TimePoint> next = firstDue(false); next && *next <= end; next = firstDue(false)) {
    timer_.waitUntil(*next);
    runDueTimers();
  }
  timer_.waitUntil(end);
}

void FakeEventLoop::runOneShotTimersOut() {
  takeAnswers();
  // Periodic timers do not keep the loop going, or it would never end. A one-shot timer that sets
  // another does, until the chain stops.
  for (std::optional<FakeTimer::TimePoint> next = firstDue(true); next; next = firstDue(true)) {
    timer_.waitUntil(*next);
    runDueTimers();
  }
}

}  // namespace kvl::test
