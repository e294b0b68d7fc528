// A thread of the program's own. It never takes one of the program's signals: they are the
// main thread's, read from its signalfd, so that every ending unwinds the program's own
// destructors (a thread that took one would end the program without lifting the key or
// closing the log). It carries a name, shown by top and ps -L, so that a busy or stuck
// thread can be told from the others.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace kvl {

class Worker {
 public:
  // Sees in `stop` that its owner asks it to end; a wait on a std::condition_variable_any
  // given that token ends when it is asked.
  using Body = std::function<void(std::stop_token stop)>;

  // No thread.
  Worker() = default;
  // Starts `body` on a thread named `name` (the system shows its first 15 characters).
  Worker(const std::string& name, Body body);
  // Asks the body to stop and waits for it to end, as a move onto a running worker does.
  ~Worker() = default;
  Worker(Worker&&) noexcept = default;
  Worker& operator=(Worker&&) noexcept = default;

  bool running() const { return thread_.joinable(); }
  void requestStop() { thread_.request_stop(); }

  // Starts `body` on a named thread the program never waits for, not even to end, so that
  // no ending hangs on it (a radio that does not answer). The body keeps alive whatever it
  // uses (a shared_ptr it holds) and is told to stop through that state.
  static void StartDetached(const std::string& name, std::function<void()> body);

 private:
  std::jthread thread_;
};

}  // namespace kvl
