// libevent is C: nothing may unwind through it, so a callback's exception is kept, the loop
// is told to stop, and runOnce() throws it once event_base_loop() has returned.
#include "platform/libevent_loop.h"

#include <event2/event.h>
#include <sys/time.h>

#include <stdexcept>
#include <utility>

namespace kvl {
namespace {

timeval TimevalOf(std::chrono::milliseconds duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration - seconds);
  return timeval{static_cast<time_t>(seconds.count()), static_cast<suseconds_t>(micros.count())};
}

// poll(2) rather than epoll: epoll refuses a regular file or /dev/null, and a standard input
// that is no terminal must still be read to its end. The loop watches a handful of
// descriptors, where poll costs nothing more. The precise clock, as the coarse one libevent
// takes by default moves in steps of some milliseconds and lets a repeating timer run early.
event_base* NewBase() {
  std::unique_ptr<event_config, decltype(&event_config_free)> config(event_config_new(), &event_config_free);
  if (!config || event_config_avoid_method(config.get(), "epoll") != 0 ||
      event_config_set_flag(config.get(), EVENT_BASE_FLAG_PRECISE_TIMER) != 0) {
    throw std::runtime_error("libevent: no configuration");
  }
  event_base* base = event_base_new_with_config(config.get());
  if (base == nullptr) throw std::runtime_error("libevent: no event base");
  return base;
}

void Nothing(evutil_socket_t, short, void*) {}

}  // namespace

void LibeventLoop::BaseFree::operator()(event_base* base) const { event_base_free(base); }
void LibeventLoop::EventFree::operator()(event* e) const { event_free(e); }

LibeventLoop::LibeventLoop() : base_(NewBase()), wakeUp_(evtimer_new(base_.get(), Nothing, nullptr)) {
  if (!wakeUp_) throw std::runtime_error("libevent: no timer");
}

// The registrations go before the base they were made on.
LibeventLoop::~LibeventLoop() {
  registrations_.clear();
  wakeUp_.reset();
}

EventLoop::Watch LibeventLoop::watchReadable(int fd, Callback onReadable) {
  return add(fd, EV_READ | EV_PERSIST, std::nullopt, false, std::move(onReadable));
}

EventLoop::Watch LibeventLoop::every(std::chrono::milliseconds period, Callback onTick) {
  return add(-1, EV_PERSIST, period, false, std::move(onTick));
}

EventLoop::Watch LibeventLoop::after(std::chrono::milliseconds delay, Callback onDue) {
  return add(-1, 0, delay, true, std::move(onDue));
}

EventLoop::Watch LibeventLoop::add(int fd, short what, std::optional<std::chrono::milliseconds> interval, bool once,
                                   Callback callback) {
  const std::uint64_t id = nextId_++;
  auto registration = std::make_unique<Registration>(Registration{this, id, once, std::move(callback), nullptr});
  registration->event.reset(event_new(base_.get(), fd, what, Dispatch, registration.get()));
  const timeval wait = TimevalOf(interval.value_or(std::chrono::milliseconds::zero()));
  if (!registration->event || event_add(registration->event.get(), interval ? &wait : nullptr) != 0) {
    throw std::runtime_error("libevent: cannot watch descriptor " + std::to_string(fd));
  }
  registrations_.emplace(id, std::move(registration));
  return Watch([this, id] { registrations_.erase(id); });
}

void LibeventLoop::Dispatch(int, short, void* registration) {
  auto& r = *static_cast<Registration*>(registration);
  r.loop->run(r);
}

// The callback may drop its own watch, so it runs from a copy; a timer that ran once is
// forgotten before it runs.
void LibeventLoop::run(Registration& registration) {
  Callback callback = registration.callback;
  if (registration.once) registrations_.erase(registration.id);
  if (failure_) return;
  try {
    callback();
  } catch (...) {
    failure_ = std::current_exception();
    event_base_loopbreak(base_.get());
  }
}

void LibeventLoop::runOnce(std::optional<std::chrono::milliseconds> timeout) {
  int flags = EVLOOP_ONCE;
  if (timeout && *timeout <= std::chrono::milliseconds::zero()) {
    flags = EVLOOP_NONBLOCK;
  } else if (timeout) {
    const timeval wait = TimevalOf(*timeout);
    evtimer_add(wakeUp_.get(), &wait);
  }
  const int result = event_base_loop(base_.get(), flags);
  evtimer_del(wakeUp_.get());
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (result < 0) throw std::runtime_error("libevent: the wait failed");
}

}  // namespace kvl
