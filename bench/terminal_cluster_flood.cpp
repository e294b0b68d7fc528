// The built kvl on a pseudo-terminal of 120 x 30, its band map on the status panel, while a
// cluster node served here floods it with 2,000 spots a second for ten seconds: (a) a key's
// echo in the call field timed all through the flood (target: 99th percentile under 2 ms) and
// kvl's resident memory after the flood against before it (target: within 10 MB); (b) the same
// flood into the band map's store alone, which must keep one spot per call and band. The log
// lives in $KVL_BENCH_DIR, or beside this binary. KVL_BINARY names the kvl to run.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rules/cluster_spot.h"
#include "rules/spot_store.h"
#include "support/cluster_server.h"
#include "support/durations.h"
#include "support/entry_line_session.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int SpotsPerSecond = 2000;
constexpr auto FloodTime = 10s;
constexpr auto Batch = 10ms;
constexpr int Calls = 2500;
const std::string Backspace = "\x7f";
const std::string XtermF1 = "\x1bOP";

// Calls without a Q, so that no spot drawn on the panel passes for the echo.
std::string CallOf(int n) {
  std::string call = "K6";
  for (int i = 0; i < 3; ++i, n /= 24) call += static_cast<char>('A' + n % 24 + (n % 24 >= 16 ? 1 : 0));
  return call;
}

// Spot `n` of the flood: the calls come round again and again, on three bands.
std::string SpotLine(int n) {
  static constexpr std::array<int, 3> BaseKhz = {14000, 7000, 21000};
  const int call = n % Calls;
  const int khz = BaseKhz[static_cast<std::size_t>(n / Calls % 3)] + (n * 7) % 60;
  return "DX de W3LPL-#: " + std::to_string(khz) + "." + std::to_string(n % 10) + " " + CallOf(call) +
         " CW 23 dB 25 WPM CQ 1846Z";
}

long ResidentKiloBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Sends the flood paced batch by batch; `done` is set at its end.
void Flood(ClusterServer& node, std::atomic<bool>& done) {
  const int perBatch = static_cast<int>(SpotsPerSecond * Batch / 1s);
  const Clock::time_point start = Clock::now();
  int sent = 0;
  for (Clock::time_point next = start; next < start + FloodTime; next += Batch) {
    std::this_thread::sleep_until(next);
    std::string batch;
    for (int i = 0; i < perBatch; ++i) batch += SpotLine(sent++) + "\r\n";
    if (!node.send(batch)) break;
  }
  done = true;
}

void EchoThroughTheFlood(benchmark::State& state, const std::string& binary) {
  ClusterServer node;
  MainMenuSetup setup{FullLogSize - 100,
                      0,
                      0,
                      "[cluster]\nhost = 127.0.0.1\nport = " + std::to_string(node.port()) + "\nlogin = N7XX\n",
                      30,
                      120};
  MainMenuSession kvl(binary, setup);
  if (!node.waitForReceived("N7XX")) FailBenchmark("kvl never logged in to the cluster");
  for (const std::string& field : {XtermF1, std::string("cw\r"), std::string("20\r")}) {
    kvl.terminal().type(field);
    kvl.settle();
  }
  const long before = ResidentKiloBytes(kvl.terminal().pid());
  Durations echoes;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    const Clock::time_point start = Clock::now();
    std::thread flood([&] { Flood(node, done); });
    while (!done) echoes.keep(TimedEcho(kvl.terminal(), Backspace));
    flood.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  kvl.settle();
  const long after = ResidentKiloBytes(kvl.terminal().pid());
  echoes.record("key_echo_in_flood");
  state.counters["median_ms"] = echoes.median();
  state.counters["p99_ms"] = echoes.p99();
  state.counters["rss_before_mb"] = static_cast<double>(before) / 1024;
  state.counters["rss_after_mb"] = static_cast<double>(after) / 1024;
  state.counters["rss_growth_mb"] = static_cast<double>(after - before) / 1024;
  state.SetLabel("2,000 spots/s for 10 s; targets: p99 under 2 ms, growth under 10 MB");
}

// The same lines through the parser into the store, then each band's spots counted by call.
void StoreTheFlood(benchmark::State& state) {
  const int total = static_cast<int>(SpotsPerSecond * FloodTime / 1s);
  std::size_t kept = 0, repeated = 0;
  for (auto _ : state) {
    SpotStore store(std::chrono::minutes(30));
    const Clock::time_point start{};
    for (int n = 0; n < total; ++n) {
      if (const std::optional<ClusterSpot> spot = ParseSpotLine(SpotLine(n)))
        store.add(*spot, start + std::chrono::microseconds(n * 500));
    }
    kept = store.size();
    repeated = 0;
    for (int band = 1; band <= 8; ++band) {
      std::set<std::string> calls;
      for (const StoredSpot& stored : store.onBand(band)) repeated += calls.insert(stored.spot.call).second ? 0 : 1;
    }
  }
  state.counters["spots_kept"] = static_cast<double>(kept);
  state.counters["calls_twice_on_a_band"] = static_cast<double>(repeated);
  state.SetLabel("20,000 spots of 2,500 calls on 3 bands; target: no call twice on a band");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const std::string binary = PrepareTerminalBenchmark(argv[0]);
  benchmark::RegisterBenchmark("Terminal/key_echo_in_cluster_flood",
                               [&](benchmark::State& state) { EchoThroughTheFlood(state, binary); })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SpotStore/flood_of_20000", StoreTheFlood)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
