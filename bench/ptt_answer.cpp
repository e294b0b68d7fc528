// The PTT as the voice keyer asks for it, over the key-line guardian (modem lines in shared
// memory over a plain file for RTS, rigctld's dummy radio, and a listener that takes the
// connection and never answers):
// - on() asked to on() returned: what a message key costs the loop. Target: under 1 ms, even
//   with a rigctld that does not answer.
// - on() asked to the guardian's answer taken on the loop, which starts the sound: for the
//   radio, the dummy's own time over "T 1".
// Each prints the median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "support/durations.h"
#include "support/rigctld_process.h"
#include "support/shared_modem_lines.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Samples = 100;
// Each of these holds the guardian for its deadlines, about a second, and the guardian is
// waited for at the end.
constexpr int SilentSamples = 3;
enum Line { Rts, Radio, SilentRadio };

const char* NameOf(Line line) {
  switch (line) {
    case Rts:
      return "RTS";
    case Radio:
      return "radio (rigctld)";
    case SilentRadio:
      return "a rigctld that does not answer";
  }
  return "";
}

void Report(benchmark::State& state, Durations& durations, const std::string& what, const char* target) {
  const double median = durations.median();
  const double p99 = durations.p99();
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.SetLabel(std::string(target));
  std::printf("%s: median %.3f ms, p99 %.3f ms (target: %s)\n", what.c_str(), median, p99, target);
}

// The PTT's far end, and its route.
struct PttEnd {
  explicit PttEnd(Line line) {
    if (line == Radio) rig.emplace();
    if (line == SilentRadio) silent.emplace();
  }
  PttRoute route() const {
    if (rig) return {PttRoute::Line::Radio, 0, rig->address()};
    if (silent) return {PttRoute::Line::Radio, 0, silent->address()};
    return {PttRoute::Line::Rts, 1, ""};
  }
  // As read back from the far end.
  bool off(const SharedModemLines& lines) const { return rig ? rig->transmitting() == false : lines.lines() == 0; }

  std::optional<RigctldProcess> rig;
  std::optional<SilentListener> silent;
};

void PttOnReturns(benchmark::State& state) {
  const auto line = static_cast<Line>(state.range(0));
  if (line == Radio && !RigctldProcess::Available()) {
    state.SkipWithError("rigctld is not installed");
    return;
  }
  const TempDir dir;
  WriteFileBytes(dir / "ttyFake0", "");
  SharedModemLines lines;
  const PttEnd end(line);
  GuardedKeyLine guardian((dir / "ttyFake").string(), dir.path(), lines);
  Durations durations;
  for (auto _ : state) {
    const Clock::time_point asked = Clock::now();
    const Status sent = guardian.on(end.route());
    durations.add(state, Clock::now() - asked);
    guardian.off();
    if (!sent) {
      state.SkipWithError(sent.message().c_str());
      return;
    }
  }
  Report(state, durations, std::string("PTT on() returned, on ") + NameOf(line), "under 1 ms");
}

void PttOnAnswered(benchmark::State& state) {
  const auto line = static_cast<Line>(state.range(0));
  if (line == Radio && !RigctldProcess::Available()) {
    state.SkipWithError("rigctld is not installed");
    return;
  }
  const TempDir dir;
  WriteFileBytes(dir / "ttyFake0", "");
  SharedModemLines lines;
  const PttEnd end(line);
  GuardedKeyLine guardian((dir / "ttyFake").string(), dir.path(), lines);
  LibeventLoop loop;
  Durations durations;
  for (auto _ : state) {
    std::optional<Status> answer;
    const Clock::time_point asked = Clock::now();
    if (!guardian.on(end.route())) {
      state.SkipWithError("the PTT cannot be asked for");
      return;
    }
    {
      const EventLoop::Watch keyed = guardian.whenKeyed(loop, [&](const Status& status) { answer = status; });
      while (!answer) loop.runOnce(1s);
    }
    durations.add(state, Clock::now() - asked);
    guardian.off();
    if (!*answer) {
      state.SkipWithError(answer->message().c_str());
      return;
    }
    // The next is timed from a transmitter off the air, not behind this one's PTT off.
    const Clock::time_point giveUp = Clock::now() + 1s;
    while (!end.off(lines) && Clock::now() < giveUp) {
    }
  }
  Report(state, durations, std::string("PTT on() to its answer, on ") + NameOf(line), "none");
}

BENCHMARK(PttOnReturns)->Arg(Rts)->Arg(Radio)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PttOnReturns)->Arg(SilentRadio)->Iterations(SilentSamples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PttOnAnswered)->Arg(Rts)->Arg(Radio)->Iterations(Samples)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
