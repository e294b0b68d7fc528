// The samples of one side-tone element: a sine with raised-cosine edges against clicks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvl {

// `frames` mono samples of `hz` at `rate`; the edges rise and fall over `rampFrames`
// (fewer when the tone is too short for two whole ramps).
std::vector<std::int16_t> SideToneSamples(double hz, std::size_t frames, unsigned rate, std::size_t rampFrames);

}  // namespace kvl
