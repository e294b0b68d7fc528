// The event loop on libevent: descriptors and timers of the monotonic clock, for one thread.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>

#include "platform/event_loop.h"

struct event;
struct event_base;

namespace kvl {

class LibeventLoop : public EventLoop {
 public:
  LibeventLoop();
  ~LibeventLoop() override;
  LibeventLoop(const LibeventLoop&) = delete;
  LibeventLoop& operator=(const LibeventLoop&) = delete;

  Watch watchReadable(int fd, Callback onReadable) override;
  Watch every(std::chrono::milliseconds period, Callback onTick) override;
  Watch after(std::chrono::milliseconds delay, Callback onDue) override;
  // A callback's exception ends the wait and comes out of here, once the loop is at rest.
  void runOnce(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;

 private:
  struct BaseFree {
    void operator()(event_base* base) const;
  };
  struct EventFree {
    void operator()(event* e) const;
  };
  using EventHandle = std::unique_ptr<event, EventFree>;
  // One watch or timer; libevent calls back with its address.
  struct Registration {
    LibeventLoop* loop;
    std::uint64_t id;
    bool once;
    Callback callback;
    EventHandle event;
  };

  static void Dispatch(int fd, short what, void* registration);
  Watch add(int fd, short what, std::optional<std::chrono::milliseconds> interval, bool once, Callback callback);
  void run(Registration& registration);

  std::unique_ptr<event_base, BaseFree> base_;
  EventHandle wakeUp_;  // the timeout of one runOnce
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Registration>> registrations_;
  std::exception_ptr failure_;
};

}  // namespace kvl
