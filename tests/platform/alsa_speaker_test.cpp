// The side tone through the sound library's real code path (its "null" device, present
// without a sound card), the silent fallback without a device, and the samples of a tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/alsa_speaker.h"
#include "platform/side_tone.h"
#include "platform/steady_timer.h"
#include "support/fakes.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

TEST(AlsaSpeakerTest, PlaysThroughTheNullDeviceForAboutTheSoundsLength) {
  SteadyTimer timer;
  AlsaSpeaker speaker(timer, "null");
  const auto start = timer.now();
  speaker.tone(800, 60ms);
  speaker.silence(40ms);
  const Seconds took = timer.now() - start;
  ASSERT_TRUE(speaker.hasDevice()) << "the null device did not open";
  // It may return up to its small buffer ahead of the end, never long after it.
  EXPECT_GE(took, 100ms - 40ms);
  EXPECT_LT(took, 2s);
}

TEST(AlsaSpeakerTest, WithoutADeviceWaitsTheSameLengthsSilently) {
  test::FakeTimer timer;
  AlsaSpeaker speaker(timer, "kvl-no-such-device");
  testing::internal::CaptureStderr();
  speaker.tone(800, 41ms);
  speaker.silence(41ms);
  speaker.tone(800, 123ms);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(speaker.hasDevice());
  EXPECT_EQ(timer.now() - timer.start(), 205ms);
  EXPECT_EQ(printed, "") << "the sound library's complaint reached the screen";
}

TEST(AlsaSpeakerTest, AfterAPauseTheNextSoundStartsFromNow) {
  test::FakeTimer timer;
  AlsaSpeaker speaker(timer, "kvl-no-such-device");
  speaker.tone(800, 50ms);
  timer.advance(1s);  // the operator types for a while
  speaker.tone(800, 50ms);
  EXPECT_EQ(timer.now() - timer.start(), 1100ms);
}

TEST(SideToneTest, RisesFromSilenceAndFallsBackToIt) {
  struct ToneCase {
    std::size_t frames;
    std::size_t ramp;
  };
  for (const ToneCase& c : std::vector<ToneCase>{{2000, 192}, {100, 192}, {3, 192}, {1000, 0}}) {
    const std::vector<std::int16_t> samples = SideToneSamples(800, c.frames, 48000, c.ramp);
    ASSERT_EQ(samples.size(), c.frames);
    if (c.ramp == 0) continue;
    EXPECT_EQ(samples.front(), 0) << c.frames << " frames";
    EXPECT_LE(std::abs(samples.back()), 200) << c.frames << " frames: the tone ends with a click";
  }
  EXPECT_TRUE(SideToneSamples(800, 0, 48000, 192).empty());
}

TEST(SideToneTest, IsAnEightHundredHertzSineAtFullStrengthBetweenTheRamps) {
  const std::vector<std::int16_t> samples = SideToneSamples(800, 4800, 48000, 192);
  const auto [low, high] = std::minmax_element(samples.begin() + 192, samples.end() - 192);
  EXPECT_GT(*high, 10000);
  EXPECT_LT(*low, -10000);
  EXPECT_EQ(*high, -*low);
  // 800 Hz at 48 kHz: one period every 60 samples, so 80 rising zero crossings in 0.1 s.
  int rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) rising += samples[i - 1] < 0 && samples[i] >= 0;
  EXPECT_NEAR(rising, 80, 1);
}

}  // namespace
}  // namespace kvl
