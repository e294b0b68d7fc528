// A new thread starts with its creator's mask, so every signal is blocked while it is made.
#include "platform/signal_free_thread.h"

#include <signal.h>

namespace kvl {

std::thread StartSignalFreeThread(std::function<void()> body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace kvl
