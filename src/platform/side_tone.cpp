// Loud enough to hear over a receiver, well short of clipping.
#include "platform/side_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvl {
namespace {

constexpr double Amplitude = 0.4 * 32767;

// 0 at the first frame of the edge, 1 after `ramp` frames, along half a cosine wave.
double Envelope(std::size_t frame, std::size_t frames, std::size_t ramp) {
  const std::size_t fromEdge = std::min(frame, frames - 1 - frame);
  if (fromEdge >= ramp) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEdge) / static_cast<double>(ramp));
}

}  // namespace

std::vector<std::int16_t> SideToneSamples(double hz, std::size_t frames, unsigned rate, std::size_t rampFrames) {
  std::vector<std::int16_t> samples(frames);
  const std::size_t ramp = std::min(rampFrames, frames / 2);
  const double step = 2 * std::numbers::pi * hz / rate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = Amplitude * Envelope(i, frames, ramp) * std::sin(step * static_cast<double>(i));
    samples[i] = static_cast<std::int16_t>(std::lround(value));
  }
  return samples;
}

}  // namespace kvl
