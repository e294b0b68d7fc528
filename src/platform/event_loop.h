// The one wait of the program: the keyboard, the ending signals, timers and any descriptor a
// feature adds (the key line's guardian, later a radio or a shared log). Callbacks run inside
// runOnce() on the program's one thread, so they may touch the screen but never a field that
// is being read: they take in what their source brought, and the screen hears of it from the
// program's loop once runOnce() is back.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kvl {

class EventLoop {
 public:
  using Callback = std::function<void()>;

  // What a watch or timer was registered with; it is removed when this goes.
  class Watch {
   public:
    Watch() = default;
    explicit Watch(std::function<void()> remove) : remove_(std::move(remove)) {}
    ~Watch() { reset(); }
    Watch(Watch&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Watch& operator=(Watch&& other) noexcept {
      if (this != &other) {
        reset();
        remove_ = std::exchange(other.remove_, nullptr);
      }
      return *this;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    void reset() {
      if (remove_) std::exchange(remove_, nullptr)();
    }

   private:
    std::function<void()> remove_;
  };

  virtual ~EventLoop() = default;
  // `onReadable` runs whenever the descriptor can be read, until the watch goes.
  [[nodiscard]] virtual Watch watchReadable(int fd, Callback onReadable) = 0;
  // A watchReadable for the answer to a request just sent, which its source gives within its
  // own deadline.
  [[nodiscard]] virtual Watch watchAnswer(int fd, Callback onAnswer) { return watchReadable(fd, std::move(onAnswer)); }
  // `onTick` runs every `period`, the first time one period from now.
  [[nodiscard]] virtual Watch every(std::chrono::milliseconds period, Callback onTick) = 0;
  // `onDue` runs once, `delay` from now.
  [[nodiscard]] virtual Watch after(std::chrono::milliseconds delay, Callback onDue) = 0;
  // Waits until a watched descriptor is readable or a timer is due (or `timeout` passes,
  // when given), then runs every callback that is due.
  virtual void runOnce(std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;
};

}  // namespace kvl
