/*
 * Gathers timings as milliseconds in one vector, which serves both the percentiles and the samples
 * file; a percentile query sorts that vector in place, so recording after one writes ascending
 * values, not the order measured.
 */
#include "support/durations.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace kvl::test {

void Durations::add(benchmark::State& state, std::chrono::steady_clock::duration took) {
  state.SetIterationTime(std::chrono::duration<double>(took).count());
  keep(took);
}

void Durations::keep(std::chrono::steady_clock::duration took) {
  samples_.push_back(std::chrono::duration<double, std::milli>(took).count());
}

double Durations::at(std::size_t percent) {
  std::sort(samples_.begin(), samples_.end());
  // With 200 samples the 95th percentile is index 190; a percent below 100 keeps the index inside
  // the vector.
  return samples_.empty() ? 0 : samples_[samples_.size() * percent / 100];
}

void Durations::record(const std::string& figure) const {
  const char* path = std::getenv("KVL_BENCH_SAMPLES");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::app);
  for (double ms : samples_) out << figure << ' ' << ms << '\n';
  out.flush();
  // A comparison missing this build's samples would compare nothing; it must not go unnoticed.
  if (!out) std::fprintf(stderr, "benchmark: cannot append the samples to %s\n", path);
}

int ScaledIterations(int full, int least) {
  const char* scale = std::getenv("KVL_BENCH_SCALE");
  if (scale == nullptr || *scale == '\0') return full;
  // Text that does not start with a number parses as 0 and so yields `least`; 100 iterations at
  // 0.02 give 2, raised to the default 5.
  const double share = std::clamp(std::strtod(scale, nullptr), 0.0, 1.0);
  return std::max(least, static_cast<int>(full * share));
}

}  // namespace kvl::test
