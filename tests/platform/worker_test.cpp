// Every thread of the program comes from Worker: none may take an ending signal, each shows
// its name, a stop reaches the body, and a detached one may outlive the object that made it.
#include "platform/worker.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace kvl {
namespace {

struct ThreadTraits {
  sigset_t mask;
  std::string name;
};

ThreadTraits TraitsOfThisThread() {
  ThreadTraits traits;
  pthread_sigmask(SIG_BLOCK, nullptr, &traits.mask);
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  traits.name = name;
  return traits;
}

void ExpectEndingSignalsBlocked(const sigset_t& mask) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCHLD}) {
    EXPECT_EQ(sigismember(&mask, signal), 1) << "signal " << signal;
  }
}

// The creator's own mask, unblocked here, must not leak into the worker nor stay changed.
class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, &before_);
  }
  void TearDown() override {
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, &before_, &after);
    EXPECT_EQ(sigismember(&after, SIGINT), 0) << "the creator's mask was left changed";
  }

 private:
  sigset_t before_;
};

TEST_F(WorkerTest, RunsWithEverySignalBlockedUnderItsName) {
  std::promise<ThreadTraits> seen;
  {
    const Worker worker("kvl-test-name", [&seen](const std::stop_token&) { seen.set_value(TraitsOfThisThread()); });
    EXPECT_TRUE(worker.running());
  }
  const ThreadTraits traits = seen.get_future().get();
  ExpectEndingSignalsBlocked(traits.mask);
  EXPECT_EQ(traits.name, "kvl-test-name");
}

TEST_F(WorkerTest, ALongNameIsCutToWhatTheSystemKeeps) {
  std::promise<ThreadTraits> seen;
  {
    const Worker worker("kvl-a-very-long-thread-name",
                        [&seen](const std::stop_token&) { seen.set_value(TraitsOfThisThread()); });
  }
  EXPECT_EQ(seen.get_future().get().name, "kvl-a-very-long");
}

TEST_F(WorkerTest, ItsEndAsksTheBodyToStopAndWaitsForIt) {
  std::mutex mutex;
  std::condition_variable_any wake;
  bool waiting = false;
  bool stopped = false;
  {
    const Worker worker("kvl-test-stop", [&](const std::stop_token& stop) {
      std::unique_lock lock(mutex);
      waiting = true;
      wake.notify_all();
      // Nothing else ever wakes this wait: only the stop ends it.
      wake.wait(lock, stop, [] { return false; });
      stopped = stop.stop_requested();
    });
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return waiting; });
  }
  EXPECT_TRUE(stopped);
}

TEST_F(WorkerTest, AnEmptyWorkerRunsNothingAndEndsAtOnce) {
  Worker worker;
  EXPECT_FALSE(worker.running());
  worker.requestStop();
}

// The radio's and the shared log's owners go without waiting; the thread keeps the state it
// shares with them and ends later. Under AddressSanitizer a use of freed state fails here.
struct SharedState {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::string lastWords;
};

class DetachedOwner {
 public:
  // The promise too is the thread's, so that the test may go as soon as it is kept.
  explicit DetachedOwner(std::shared_ptr<std::promise<ThreadTraits>> ended) : shared_(std::make_shared<SharedState>()) {
    Worker::StartDetached("kvl-test-free", [shared = shared_, ended = std::move(ended)] {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stopping; });
      lock.unlock();
      // The owner is gone by now: this touches only what the thread holds itself.
      shared->lastWords.assign(1000, 'x');
      ended->set_value(TraitsOfThisThread());
    });
  }
  ~DetachedOwner() {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->stopping = true;
    }
    shared_->wake.notify_all();
  }
  DetachedOwner(const DetachedOwner&) = delete;
  DetachedOwner& operator=(const DetachedOwner&) = delete;

 private:
  std::shared_ptr<SharedState> shared_;
};

TEST_F(WorkerTest, ADetachedWorkerOutlivesItsOwnerSafely) {
  auto ended = std::make_shared<std::promise<ThreadTraits>>();
  std::future<ThreadTraits> traitsSeen = ended->get_future();
  { const DetachedOwner owner(std::move(ended)); }
  const ThreadTraits traits = traitsSeen.get();
  ExpectEndingSignalsBlocked(traits.mask);
  EXPECT_EQ(traits.name, "kvl-test-free");
}

}  // namespace
}  // namespace kvl
