// A lazy coroutine: nothing runs until the Task is awaited (or started as a screen's top), and
// its frame goes with the Task object. A screen's step-by-step code is written as Tasks that
// await one another and the next key, so no step blocks and no loop runs beneath a screen.
//
// GCC 12 miscompiles a co_await inside the condition of an if, switch or while (the frame is
// resumed at no suspension point), and destroys twice a temporary made by ?: in the arguments
// of an awaited call: an awaited result is taken into a local first, and so is such an argument.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace kvl {

template <typename T>
class Task;

namespace task_detail {

// Hands control back to whoever awaited the finished coroutine; a top coroutine has nobody
// and returns to the code that resumed it.
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) const noexcept {
    if (std::coroutine_handle<> awaiter = done.promise().awaiter) return awaiter;
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct PromiseBase {
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { failure = std::current_exception(); }
  void rethrowFailure() {
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
  }

  std::coroutine_handle<> awaiter;
  std::exception_ptr failure;
};

template <typename T>
struct Promise;

}  // namespace task_detail

template <typename T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = task_detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle handle) noexcept : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  // Awaiting runs the coroutine at once and resumes the awaiter when it finishes (symmetric
  // transfer, so a long chain of awaits never grows the stack); its exception is rethrown there.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle handle;
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) const noexcept {
        handle.promise().awaiter = awaiter;
        return handle;
      }
      T await_resume() const { return handle.promise().take(); }
    };
    return Awaiter{handle_};
  }

  // For the owner of a top coroutine: runs it to its first wait.
  void start() { handle_.resume(); }
  bool done() const { return !handle_ || handle_.done(); }
  // The finished coroutine's value, or its exception rethrown.
  T result() { return handle_.promise().take(); }

 private:
  void destroy() {
    if (handle_) std::exchange(handle_, nullptr).destroy();
  }

  Handle handle_;
};

namespace task_detail {

template <typename T>
struct Promise : PromiseBase {
  Task<T> get_return_object() noexcept { return Task<T>(std::coroutine_handle<Promise>::from_promise(*this)); }
  template <typename U>
  void return_value(U&& value) {
    result.emplace(std::forward<U>(value));
  }
  T take() {
    rethrowFailure();
    return std::move(*result);
  }

  std::optional<T> result;
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept { return Task<void>(std::coroutine_handle<Promise>::from_promise(*this)); }
  void return_void() const noexcept {}
  void take() { rethrowFailure(); }
};

}  // namespace task_detail

}  // namespace kvl
