// How exactly the keyer times Morse on a real serial port: "PARIS PARIS" keyed through the
// key line's guardian on the port KVL_TEST_SERIAL_PORT names (e.g. /dev/ttyS0) at 20, 30 and 40 wpm and watched on DTR
// from a second thread. For dots, dashes and the gaps between elements, letters and words it prints the ideal length,
// the mean measured, the largest error and the spread. Target on an idle machine: every mean within 0.05 ms of the
// ideal, every largest error under 0.5 ms.
//
// And a key's echo in the call field while CW goes out (on that port, or on the side tone
// without one): the built kvl that KVL_BINARY names on a pseudo-terminal over a 9,999-QSO log,
// timed as the idle echo of the terminal benchmark is. Target: 99th percentile under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "cw/dtr_sampler.h"
#include "cw/test_serial_port.h"
#include "platform/guarded_key_line.h"
#include "platform/libevent_loop.h"
#include "support/entry_line_session.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

// Lengths in dots on the key line: every element ends with one dot of key up, a letter
// space adds four and a blank five more.
struct Kind {
  const char* name;
  bool keyDown;
  int dots;
};
constexpr std::array<Kind, 5> Kinds = {{
    {"dot", true, 1},
    {"dash", true, 3},
    {"element gap", false, 1},
    {"letter gap", false, 5},
    {"word gap", false, 10},
}};

struct Figures {
  std::vector<double> milliseconds;
  double ideal = 0;
};

// Each interval between two edges goes to the kind whose ideal length is nearest.
std::array<Figures, Kinds.size()> Classify(const std::vector<DtrSampler::Edge>& edges, double dotMs) {
  std::array<Figures, Kinds.size()> figures;
  for (std::size_t k = 0; k < Kinds.size(); ++k) figures[k].ideal = Kinds[k].dots * dotMs;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double ms = std::chrono::duration<double, std::milli>(edges[i + 1].at - edges[i].at).count();
    std::size_t best = Kinds.size();
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (Kinds[k].keyDown != edges[i].dtr) continue;
      if (best == Kinds.size() || std::abs(ms - figures[k].ideal) < std::abs(ms - figures[best].ideal)) best = k;
    }
    figures[best].milliseconds.push_back(ms);
  }
  return figures;
}

struct Summary {
  double mean = 0;
  double largestError = 0;
  double deviation = 0;
};

Summary Summarise(const Figures& f) {
  Summary s;
  if (f.milliseconds.empty()) return s;
  for (double ms : f.milliseconds) s.mean += ms;
  s.mean /= static_cast<double>(f.milliseconds.size());
  for (double ms : f.milliseconds) {
    s.largestError = std::max(s.largestError, std::abs(ms - f.ideal));
    s.deviation += (ms - s.mean) * (ms - s.mean);
  }
  s.deviation = std::sqrt(s.deviation / static_cast<double>(f.milliseconds.size()));
  return s;
}

// An edge is known only to within the time between the two samples around it; a wide
// window means the sampling thread was held up, not necessarily the keyer.
double WidestWindowMs(const std::vector<DtrSampler::Edge>& edges) {
  DtrSampler::Clock::duration widest{0};
  for (const DtrSampler::Edge& edge : edges) widest = std::max(widest, edge.window);
  return std::chrono::duration<double, std::milli>(widest).count();
}

void PrintTable(int speed, const std::array<Figures, Kinds.size()>& figures, const DtrSampler& sampler,
                const std::vector<DtrSampler::Edge>& edges) {
  std::printf("\n%d wpm: %zu edges from %d DTR samples, each edge known to within %.4f ms\n", speed, edges.size(),
              sampler.samples(), WidestWindowMs(edges));
  std::printf("%-12s %5s %10s %10s %10s %12s %10s\n", "", "count", "ideal ms", "mean ms", "mean-ideal", "largest err",
              "std dev");
  for (std::size_t k = 0; k < Kinds.size(); ++k) {
    const Summary s = Summarise(figures[k]);
    std::printf("%-12s %5zu %10.3f %10.3f %10.4f %12.4f %10.4f\n", Kinds[k].name, figures[k].milliseconds.size(),
                figures[k].ideal, s.mean, s.mean - figures[k].ideal, s.largestError, s.deviation);
  }
  std::fflush(stdout);
}

void KeyParisParis(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  std::string whyNot;
  const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
  if (!port) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  DtrSampler sampler(port->device);
  if (!sampler.problem().empty()) {
    state.SkipWithError(("no serial port to key: " + sampler.problem()).c_str());
    return;
  }
  GuardedKeyLine keyLine(port->devicePrefix);
  if (const Status opened = keyLine.open(port->cwPort); !opened) {
    state.SkipWithError(opened.message().c_str());
    return;
  }
  FakeTimer unusedClock;
  RecordingSpeaker speaker{unusedClock};
  LibeventLoop loop;
  CwKeyer keyer{keyLine, speaker, loop};
  StationSettings settings;
  settings.cwSpeed = static_cast<std::int16_t>(speed);
  settings.cwPort = static_cast<std::int16_t>(port->cwPort);

  std::vector<DtrSampler::Edge> edges;
  for (auto _ : state) {
    keyer.keyingEnabled = true;
    keyer.cwText = "PARIS PARIS";
    sampler.start();
    keyer.send(settings);
    while (keyer.sending()) loop.runOnce();
    edges = sampler.stop();
  }
  const auto figures = Classify(edges, 1200.0 / speed);
  PrintTable(speed, figures, sampler, edges);

  double worstMean = 0, worstError = 0;
  for (const Figures& f : figures) {
    const Summary s = Summarise(f);
    worstMean = std::max(worstMean, std::abs(s.mean - f.ideal));
    worstError = std::max(worstError, s.largestError);
  }
  state.counters["edges"] = static_cast<double>(edges.size());
  state.counters["worst_mean_off_ms"] = worstMean;
  state.counters["largest_err_ms"] = worstError;
  state.SetLabel("target: mean within 0.05 ms, largest error under 0.5 ms");
}

BENCHMARK(KeyParisParis)->Arg(20)->Arg(30)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Far longer on the air at 20 wpm than the echoes take.
const std::string LongText = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS";
constexpr int EchoSamples = 300;

// Ins, the long text as free text, then a letter typed and taken back with Backspace again
// and again while it goes out.
void KeyEchoWhileCwGoesOut(benchmark::State& state) {
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) {
    state.SkipWithError("KVL_BINARY must name the built kvl");
    return;
  }
  std::string whyNot;
  const std::optional<TestSerialPort> port = SerialPortToKey(whyNot);
  EntryLineSession line(binary, EntryLineSetup{0, 20, port ? port->cwPort : 0});
  PtySession& kvl = line.terminal();
  kvl.type("\x1b[2~");
  line.settle();
  kvl.type(LongText + "\r");
  line.settle();

  std::vector<double> echoes;
  for (auto _ : state) {
    const auto took = TimedEcho(kvl, "\x7f");
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    echoes.push_back(std::chrono::duration<double, std::milli>(took).count());
  }
  std::sort(echoes.begin(), echoes.end());
  const double median = echoes[echoes.size() / 2];
  const double p99 = echoes[echoes.size() * 99 / 100];
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  const std::string path = port ? "on " + port->device : std::string("on the side tone");
  state.SetLabel("CW " + path + "; target: p99 under 2 ms");
  std::printf("Key echo while CW goes out %s: median %.3f ms, p99 %.3f ms (target: p99 under 2 ms)\n", path.c_str(),
              median, p99);
}

BENCHMARK(KeyEchoWhileCwGoesOut)->Iterations(EchoSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
