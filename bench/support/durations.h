// Each iteration of a benchmark timed on its own, so that the median and the 99th percentile
// show, and kept for a comparison of two builds: a run given $KVL_BENCH_SAMPLES appends every
// sample there, and one given $KVL_BENCH_SCALE takes that share of its iterations, so that
// several shorter rounds of each build fit in the time of one.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace kvl::test {

class Durations {
 public:
  // Sets the iteration's time and keeps it.
  void add(benchmark::State& state, std::chrono::steady_clock::duration took);
  // Keeps a time measured beside the iteration's, such as a yardstick's.
  void keep(std::chrono::steady_clock::duration took);
  double median() { return at(50); }
  double p95() { return at(95); }
  double p99() { return at(99); }
  // Appends "figure milliseconds" lines to $KVL_BENCH_SAMPLES when it is set.
  void record(const std::string& figure) const;

 private:
  double at(std::size_t percent);
  std::vector<double> samples_;  // milliseconds
};

// `full` iterations times $KVL_BENCH_SCALE (a share from 0 to 1), at least `least`; `full`
// when it is not set.
int ScaledIterations(int full, int least = 5);

}  // namespace kvl::test
