// A new thread starts with its creator's mask, so every signal is blocked while it is made;
// its name it can set only on itself once it runs.
#include "platform/worker.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace kvl {
namespace {

// The longest name the kernel keeps, without the terminating zero.
constexpr std::size_t NameLimit = 15;

class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

void NameThisThread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, NameLimit).c_str()); }

}  // namespace

Worker::Worker(const std::string& name, Body body) {
  const AllSignalsBlocked blocked;
  thread_ = std::jthread([name, body = std::move(body)](std::stop_token stop) {
    NameThisThread(name);
    body(std::move(stop));
  });
}

void Worker::StartDetached(const std::string& name, std::function<void()> body) {
  const AllSignalsBlocked blocked;
  std::thread([name, body = std::move(body)] {
    NameThisThread(name);
    body();
  }).detach();
}

}  // namespace kvl
