// Callbacks may add or remove watches, so each pass works from the ids it found due and looks
// every one up again before running it.
#include "platform/poll_event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace kvl {

// Watches live in two maps, readers and timers, keyed by ids from one counter, and each Watch gets
// a function that erases its own id, which does nothing once a one-shot timer has gone. A pass of
// runOnce polls the descriptors no longer than the nearest timer allows, runs the readable
// callbacks, then the due timers. Those functions capture the loop, so none may run after it is
// gone.
EventLoop::Watch PollEventLoop::watchReadable(int fd, Callback onReadable) {
  const std::uint64_t id = nextId_++;
  readers_.emplace(id, Reader{fd, std::move(onReadable)});
  return Watch([this, id] { readers_.erase(id); });
}

EventLoop::Watch PollEventLoop::every(std::chrono::milliseconds period, Callback onTick) {
  return timer(period, period, std::move(onTick));
}

EventLoop::Watch PollEventLoop::after(std::chrono::milliseconds delay, Callback onDue) {
  return timer(delay, std::chrono::milliseconds::zero(), std::move(onDue));
}

EventLoop::Watch PollEventLoop::timer(std::chrono::milliseconds delay, std::chrono::milliseconds period,
                                      Callback onDue) {
  const std::uint64_t id = nextId_++;
  timers_.emplace(id, Timer{Clock::now() + delay, period, std::move(onDue)});
  return Watch([this, id] { timers_.erase(id); });
}

int PollEventLoop::pollTimeout(std::optional<std::chrono::milliseconds> timeout) const {
  constexpr Clock::duration Forever = Clock::duration::max();
  Clock::duration wait = timeout ? Clock::duration(*timeout) : Forever;
  const Clock::time_point now = Clock::now();
  // An overdue timer counts as zero: a negative result would make poll wait without limit. With a
  // timeout of 100 ms and a timer due in 2.3 ms, the result is 3.
  for (const auto& [id, t] : timers_) wait = std::min(wait, std::max(Clock::duration::zero(), t.due - now));
  if (wait == Forever) return -1;
  // Rounded up, so that a timer is never woken for just before it is due.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

void PollEventLoop::runDueTimers() {
  const Clock::time_point now = Clock::now();
  std::vector<std::uint64_t> due;
  for (const auto& [id, t] : timers_) {
    if (t.due <= now) due.push_back(id);
  }
  for (std::uint64_t id : due) {
    auto found = timers_.find(id);
    if (found == timers_.end()) continue;
    // A copy, because the entry may be erased below or by the callback itself while it runs.
    Callback onDue = found->second.onDue;
    if (found->second.period == std::chrono::milliseconds::zero()) {
      timers_.erase(found);
    } else {
      // Counted from this pass, not from the old due time, so missed ticks are not made up: a 1000
      // ms timer due at 5000 but run at 5300 is next due at 6300.
      found->second.due = now + found->second.period;
    }
    onDue();
  }
}

void PollEventLoop::runOnce(std::optional<std::chrono::milliseconds> timeout) {
  std::vector<pollfd> watched;
  std::vector<std::uint64_t> ids;
  for (const auto& [id, reader] : readers_) {
    watched.push_back({reader.fd, POLLIN, 0});
    ids.push_back(id);
  }
  // An interrupted poll leaves every revents at zero, so no reader runs and the timers still get
  // their turn.
  if (::poll(watched.data(), watched.size(), pollTimeout(timeout)) < 0 && errno != EINTR) {
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  for (std::size_t i = 0; i < watched.size(); ++i) {
    // Hang-ups and errors are reported without being asked for, so they run the callback too.
    if (watched[i].revents == 0) continue;
    auto found = readers_.find(ids[i]);
    if (found == readers_.end()) continue;
    Callback onReadable = found->second.onReadable;
    onReadable();
  }
  runDueTimers();
}

}  // namespace kvl
