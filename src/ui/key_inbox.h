// The next key, awaited: a screen's coroutine suspends on next() and the loop resumes it with
// the key the operator typed. Only one wait is open at a time (the field being read).
#pragma once

#include <coroutine>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/keyboard.h"

namespace kvl {

// Called while a wait is open when the background has news for the screen; it may draw, but
// must leave the field being read as it is.
using NewsWatch = std::function<void()>;

class KeyInbox {
 public:
  class Awaiter {
   public:
    Awaiter(KeyInbox& inbox, const NewsWatch* onNews) : inbox_(inbox), onNews_(onNews) {}
    // A screen that goes while it waits (the program ends, a test's keys run out) takes its
    // wait with it.
    ~Awaiter() {
      if (waiter_ && inbox_.waiter_ == waiter_) inbox_.forget();
    }
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
      if (inbox_.waiter_) throw std::logic_error("two waits for one key");
      waiter_ = waiter;
      inbox_.waiter_ = waiter;
      inbox_.onNews_ = onNews_;
    }
    Key await_resume() {
      waiter_ = nullptr;
      return std::move(*std::exchange(inbox_.key_, std::nullopt));
    }

   private:
    KeyInbox& inbox_;
    const NewsWatch* onNews_;
    std::coroutine_handle<> waiter_;
  };

  KeyInbox() = default;
  KeyInbox(const KeyInbox&) = delete;
  KeyInbox& operator=(const KeyInbox&) = delete;

  // co_await inbox.next() gives the next key; `onNews`, when given, hears the news that comes
  // while the wait is open and must outlive it.
  Awaiter next(const NewsWatch* onNews = nullptr) { return Awaiter(*this, onNews); }

  // True while a coroutine waits for a key.
  bool waiting() const { return static_cast<bool>(waiter_); }
  // Resumes the waiting coroutine with `key`; it runs to its next wait or its end.
  void hand(Key key) {
    if (!waiter_) throw std::logic_error("a key with nobody waiting for it");
    key_ = std::move(key);
    onNews_ = nullptr;
    std::exchange(waiter_, nullptr).resume();
  }
  // Tells the open wait of news, when it listens for any.
  void news() const {
    if (waiter_ && onNews_ != nullptr && *onNews_) (*onNews_)();
  }

 private:
  void forget() {
    waiter_ = nullptr;
    onNews_ = nullptr;
  }

  std::coroutine_handle<> waiter_;
  const NewsWatch* onNews_ = nullptr;
  std::optional<Key> key_;
};

}  // namespace kvl
