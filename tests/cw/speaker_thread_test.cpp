// The side tone on its own thread over the sound library's "null" device: the program gets
// control back at once, hears of the end on its loop, and Esc cuts a text short after the
// sound in progress.
#include "platform/speaker_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/alsa_speaker.h"
#include "platform/keying_schedule.h"
#include "platform/libevent_loop.h"
#include "platform/steady_timer.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// `elements` dots of 50 ms, each with a 50 ms gap; a stop adds a 100 ms letter space.
KeyingSchedule Dots(int elements) {
  KeyingSchedule schedule;
  schedule.nanosecondsPerUnit = 1e6;  // a unit is a millisecond
  schedule.letterSpaceUnits = 100;
  for (int i = 0; i < elements; ++i) {
    schedule.steps.push_back({true, 50});
    schedule.steps.push_back({false, 50});
  }
  return schedule;
}

class SpeakerThreadTest : public ::testing::Test {
 protected:
  // How long from the start until the loop hears of the end.
  Clock::duration untilEnded(Clock::time_point from) {
    bool ended = false;
    const EventLoop::Watch watch = speaker.whenEnded(loop, [&ended] { ended = true; });
    while (!ended && Clock::now() - from < 5s) loop.runOnce(100ms);
    return Clock::now() - from;
  }

  SteadyTimer timer;
  AlsaSpeaker sound{timer, "null"};
  SpeakerThread speaker{sound};
  LibeventLoop loop;
};

TEST_F(SpeakerThreadTest, ReturnsAtOnceAndTellsTheLoopWhenTheTextHasBeenHeard) {
  const Clock::time_point start = Clock::now();
  speaker.start(Dots(3), 800);
  EXPECT_LT(Clock::now() - start, 20ms) << "start() waited for the sound";
  const Clock::duration took = untilEnded(start);
  EXPECT_GE(took, 300ms - 20ms) << "the end came before the text was heard";
  EXPECT_LT(took, 300ms + 250ms);
}

TEST_F(SpeakerThreadTest, AStopEndsTheTextAfterTheSoundInProgressAndALetterSpace) {
  const Clock::time_point start = Clock::now();
  speaker.start(Dots(10), 800);       // a second long
  std::this_thread::sleep_for(75ms);  // within the first dot's gap
  speaker.stopAfterElement();
  const Clock::duration took = untilEnded(start);
  EXPECT_GE(took, 200ms - 20ms) << "the gap and the letter space were not waited out";
  EXPECT_LT(took, 200ms + 250ms) << "the text went on after the stop";
}

TEST_F(SpeakerThreadTest, EachTextHandedOverAfterTheLastEndedIsHeardWhole) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Clock::time_point start = Clock::now();
    speaker.start(Dots(2), 800);
    EXPECT_GE(untilEnded(start), 200ms - 20ms);
  }
}

}  // namespace
}  // namespace kvl::test
