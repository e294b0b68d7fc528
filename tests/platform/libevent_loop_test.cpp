// The libevent loop on real descriptors and the real clock: what wakes it, what runs, and
// that a callback's failure comes out of the wait and leaves the loop usable.
#include "platform/libevent_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each test builds its own loop, registers callbacks on it and turns it by hand with runOnce, so
// the callbacks run inside that call. They write into locals captured by reference, which the test
// inspects once the wait returns. A registration lasts no longer than the Watch handed back for
// it, which is why even an otherwise unused one is kept in a variable. Pipe supplies a descriptor
// that becomes readable when the test writes to it.
struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    readEnd = FileDescriptor(fds[0]);
    writeEnd = FileDescriptor(fds[1]);
  }
  void write(const std::string& bytes) const {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(::write(writeEnd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string drain() const {
    char buffer[64];
    // The pipe is blocking, so call this only when bytes are waiting: with the write end open, an
    // empty pipe would hang the test. One read takes at most 64 bytes.
    const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
};

TEST(LibeventLoop, AReadableDescriptorWakesTheWaitAndItsCallbackReadsIt) {
  LibeventLoop loop;
  Pipe pipe;
  std::vector<std::string> read;
  EventLoop::Watch watch = loop.watchReadable(pipe.readEnd.get(), [&] { read.push_back(pipe.drain()); });
  pipe.write("ab");
  loop.runOnce(1s);
  // Written only after the first turn has drained "ab"; written earlier, it could come out of the
  // same read as "abc".
  pipe.write("c");
  loop.runOnce(1s);
  EXPECT_EQ(read, (std::vector<std::string>{"ab", "c"}));
}

TEST(LibeventLoop, TimersRunWhenDueAndNeverOnceTheirWatchHasGone) {
  LibeventLoop loop;
  std::vector<std::string> ran;
  EventLoop::Watch soon = loop.after(5ms, [&] { ran.push_back("after"); });
  EventLoop::Watch ticks = loop.every(10ms, [&] { ran.push_back("tick"); });
  EventLoop::Watch dropped = loop.after(1ms, [&] { ran.push_back("dropped"); });
  // Dropped before the loop first turns, though at 1 ms it would have been the first due.
  dropped.reset();
  const Clock::time_point start = Clock::now();
  while (std::count(ran.begin(), ran.end(), "tick") < 3 && Clock::now() - start < 2s) loop.runOnce();
  // Three ticks and one "after" make four; this also guards ran[0] below.
  ASSERT_GE(ran.size(), 4u);
  EXPECT_EQ(ran[0], "after");
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "after"), 1);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "dropped"), 0);
}

// Of the program's own clock, so that a lone Esc or a clock tick is never taken for due too
// soon: the n-th run of a timer comes n periods after it was set, or later.
TEST(LibeventLoop, NoTimerRunsBeforeItIsDue) {
  LibeventLoop loop;
  for (const std::chrono::milliseconds period : {1ms, 7ms, 10ms}) {
    for (const bool repeats : {false, true}) {
      std::vector<Clock::duration> runs;
      // Taken before the timer is set, so the measured time can only overstate the wait, never
      // make a punctual run look early.
      const Clock::time_point start = Clock::now();
      auto record = [&] { runs.push_back(Clock::now() - start); };
      EventLoop::Watch timer = repeats ? loop.every(period, record) : loop.after(period, record);
      const std::size_t wanted = repeats ? 5 : 1;
      while (runs.size() < wanted && Clock::now() - start < 2s) loop.runOnce();
      ASSERT_EQ(runs.size(), wanted);
      for (std::size_t n = 0; n < runs.size(); ++n) {
        // With a period of 7 ms the third run, n = 2, must come at 21 ms or later; lateness is
        // allowed.
        EXPECT_GE(runs[n], period * static_cast<int>(n + 1))
            << (repeats ? "every " : "after ") << period.count() << " ms, run " << n + 1;
      }
    }
  }
}

TEST(LibeventLoop, AWaitWithATimeoutReturnsWhenNothingHappens) {
  LibeventLoop loop;
  Pipe pipe;
  int woken = 0;
  EventLoop::Watch watch = loop.watchReadable(pipe.readEnd.get(), [&] { ++woken; });
  const Clock::time_point start = Clock::now();
  loop.runOnce(20ms);
  loop.runOnce(0ms);
  EXPECT_GE(Clock::now() - start, 20ms);
  EXPECT_EQ(woken, 0);
}

TEST(LibeventLoop, ACallbackMayDropItsOwnWatch) {
  LibeventLoop loop;
  Pipe pipe;
  int woken = 0;
  // Declared before it is assigned so that the callback can capture it and reset it while it is
  // running.
  EventLoop::Watch watch;
  watch = loop.watchReadable(pipe.readEnd.get(), [&] {
    ++woken;
    watch.reset();
  });
  pipe.write("x");
  loop.runOnce(100ms);
  // The byte was never read, so the pipe is still readable here; only the missing watch keeps the
  // count at 1.
  loop.runOnce(20ms);
  EXPECT_EQ(woken, 1);
}

TEST(LibeventLoop, ACallbacksFailureComesOutOfTheWaitAndTheLoopGoesOn) {
  LibeventLoop loop;
  Pipe pipe;
  EventLoop::Watch failing = loop.after(1ms, [] { throw std::runtime_error("the guardian is gone"); });
  // No timeout is needed, as the 1 ms timer ends the wait.
  EXPECT_THROW(loop.runOnce(), std::runtime_error);
  std::string read;
  EventLoop::Watch watch = loop.watchReadable(pipe.readEnd.get(), [&] { read = pipe.drain(); });
  pipe.write("y");
  loop.runOnce(1s);
  EXPECT_EQ(read, "y");
}

}  // namespace
}  // namespace kvl
