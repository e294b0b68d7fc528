// The built kvl on a pseudo-terminal with hamlib's dummy radio behind a real rigctld, polled as
// in a contest: (a) a move of the radio from CW to USB and back until the entry line shows the
// new mode (target: median and worst under 300 ms; the time includes rigctl's own run, timed
// alone beside it), and
// (b) a key's echo in the call field while the radio is polled, beside the idle figure of
// kvl_bench_terminal_latency. KVL_BINARY names the kvl to run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/entry_line_session.h"
#include "support/rigctld_process.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
const std::string Backspace = "\x7f";

struct Figures {
  double moveMedianMs = 0, moveWorstMs = 0, rigctlMedianMs = 0, echoMedianMs = 0, echoP99Ms = 0;
};

double Percentile(std::vector<double> samples, std::size_t percent) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * percent / 100)];
}

// Each move goes to the other mode on 20 m; the entry line's mode cells show it.
void RadioMoveToEntryLine(benchmark::State& state, EntryLineSession& line, RigctldProcess& rigctld, Figures& figures) {
  std::vector<double> samples;
  bool phone = false;
  for (auto _ : state) {
    phone = !phone;
    PtySession& kvl = line.terminal();
    const std::size_t from = kvl.output().size();
    const Clock::time_point start = Clock::now();
    if (!rigctld.tune(phone ? 14250000 : 14020000, phone ? "USB" : "CW")) FailBenchmark("rigctl failed");
    if (!kvl.waitFor(phone ? "PH" : "CW", from, std::chrono::seconds(5))) FailBenchmark("the move never showed", &kvl);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e3);
    line.settle();
  }
  figures.moveMedianMs = Percentile(samples, 50);
  figures.moveWorstMs = Percentile(samples, 100);
  state.counters["median_ms"] = figures.moveMedianMs;
  state.counters["worst_ms"] = figures.moveWorstMs;
  state.SetLabel("target: median and worst under 300 ms");
}

// rigctl's own share of a move: starting, connecting, setting and ending, with no kvl waiting.
void RigctlAlone(benchmark::State& state, RigctldProcess& rigctld, Figures& figures) {
  std::vector<double> samples;
  bool phone = false;
  for (auto _ : state) {
    phone = !phone;
    const Clock::time_point start = Clock::now();
    if (!rigctld.tune(phone ? 14250000 : 14020000, phone ? "USB" : "CW")) FailBenchmark("rigctl failed");
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e3);
  }
  figures.rigctlMedianMs = Percentile(samples, 50);
  state.counters["median_ms"] = figures.rigctlMedianMs;
  state.SetLabel("yardstick: the move itself");
}

void KeyEchoRadioPolled(benchmark::State& state, EntryLineSession& line, Figures& figures) {
  std::vector<double> samples;
  for (auto _ : state) {
    const std::chrono::duration<double> took = TimedEcho(line.terminal(), Backspace);
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e3);
  }
  figures.echoMedianMs = Percentile(samples, 50);
  figures.echoP99Ms = Percentile(samples, 99);
  state.counters["median_ms"] = figures.echoMedianMs;
  state.counters["p99_ms"] = figures.echoP99Ms;
  state.SetLabel("radio polled");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) FailBenchmark("KVL_BINARY must name the built kvl");
  if (!RigctldProcess::Available()) FailBenchmark("rigctld and rigctl (libhamlib-utils) are not installed");
  RigctldProcess rigctld;
  if (!rigctld.tune(14020000, "CW")) FailBenchmark("rigctl failed");
  EntryLineSession line(binary, EntryLineSetup{10, 25, 0}, "[rig]\nmodel = 2\ndevice = " + rigctld.address() + "\n");
  Figures figures;
  benchmark::RegisterBenchmark("Rig/radio_move_to_entry_line",
                               [&](benchmark::State& state) { RadioMoveToEntryLine(state, line, rigctld, figures); })
      ->UseManualTime()
      ->Iterations(40)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Rig/rigctl_move_alone",
                               [&](benchmark::State& state) { RigctlAlone(state, rigctld, figures); })
      ->UseManualTime()
      ->Iterations(40)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Rig/key_echo_radio_polled",
                               [&](benchmark::State& state) { KeyEchoRadioPolled(state, line, figures); })
      ->UseManualTime()
      ->Iterations(500)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "Radio move to the entry line: median %.1f ms, worst %.1f ms (target: both under 300 ms); rigctl's "
      "own share: median %.1f ms\n",
      figures.moveMedianMs, figures.moveWorstMs, figures.rigctlMedianMs);
  std::printf("Key echo with the radio polled: median %.3f ms, p99 %.3f ms\n", figures.echoMedianMs, figures.echoP99Ms);
  return 0;
}
