// The built kvl on a pseudo-terminal over a full log, timed as the operator sees it: (a) a
// key's echo in the call field (target: 99th percentile under 2 ms), beside the same round
// trip through cat, and (b) Enter on the location until the terminal shows the logged QSO,
// beside one fsync of 4 KiB on the same disk (target: within 1.5 times it plus 1 ms). The log
// starts 100 QSOs short of 9,999, the most it holds (fewer in a run scaled down by
// $KVL_BENCH_SCALE), and the QSOs entered fill it. It lives in $KVL_BENCH_DIR, or beside this
// binary. KVL_BINARY names the kvl to run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/bench_disk.h"
#include "support/durations.h"
#include "support/entry_line_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
const std::string Backspace = "\x7f";

// The medians and 99th percentiles of the last run of each benchmark, for the summary.
struct Figures {
  double echoMedianMs = 0, echoP99Ms = 0, catMedianMs = 0, catP99Ms = 0, storeMedianMs = 0, fsyncMedianMs = 0;
};

// The letter goes into the call field and a Backspace takes it away again.
void KeyEcho(benchmark::State& state, EntryLineSession& line, Figures& figures) {
  Durations durations;
  for (auto _ : state) durations.add(state, TimedEcho(line.terminal(), Backspace));
  durations.record("key_echo");
  figures.echoMedianMs = durations.median();
  figures.echoP99Ms = durations.p99();
  state.counters["median_ms"] = figures.echoMedianMs;
  state.counters["p99_ms"] = figures.echoP99Ms;
  state.SetLabel("idle; target: p99 under 2 ms");
}

// The same round trip through cat on a raw pseudo-terminal: what the machine itself takes to
// wake two processes.
void CatEcho(benchmark::State& state, EntryLineSession& line, Figures& figures) {
  const std::filesystem::path script = line.file("raw-cat.sh");
  WriteFileBytes(script, "#!/bin/sh\nstty raw -echo\necho ready\nexec cat\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  PtySession cat(script.string(), line.directory());
  if (!cat.waitFor("ready") || !cat.waitForQuiet(EntryLineSession::Quiet)) FailBenchmark("no cat", &cat);
  Durations durations;
  for (auto _ : state) durations.add(state, TimedEcho(cat, ""));
  durations.record("key_echo_through_cat");
  figures.catMedianMs = durations.median();
  figures.catP99Ms = durations.p99();
  state.counters["median_ms"] = figures.catMedianMs;
  state.counters["p99_ms"] = figures.catP99Ms;
  state.SetLabel("yardstick: cat on a raw pty");
}

// A call of its own for every QSO, so none is a dupe.
std::string CallOf(int qso) {
  std::string call = "K6";
  for (int i = 0; i < 3; ++i, qso /= 26) call += static_cast<char>('A' + qso % 26);
  return call;
}

// Call, number and location typed; Enter on the location timed until the last byte of the
// terminal's update (the log line, the boxes and the cleared entry line) has come. Each store
// is paired with one yardstick sync, so both see the same load on the disk.
void EnterOnTheLocation(benchmark::State& state, EntryLineSession& line, Figures& figures) {
  Durations durations;
  Durations yardstick;
  FsyncYardstick fsync(line.file("fsync.bin").string());
  PtySession& kvl = line.terminal();
  int qso = 0;
  for (auto _ : state) {
    line.typeKeys(CallOf(qso++) + "\r" + "12\r" + "SCLA");
    const std::size_t from = kvl.output().size();
    const Clock::time_point start = Clock::now();
    kvl.type("\r");
    const std::optional<Clock::time_point> drawn = kvl.waitForQuiet(EntryLineSession::Quiet);
    if (!drawn || kvl.output().size() == from) FailBenchmark("the QSO was not drawn", &kvl);
    durations.add(state, *drawn - start);
    const std::optional<FsyncYardstick::Clock::duration> synced = fsync.measure();
    if (!synced) FailBenchmark("the yardstick write or fsync failed");
    yardstick.keep(*synced);
  }
  // The last QSO fills the log, which the entry line then says: proof that every one was stored.
  if (qso == state.iterations() && !kvl.waitFor("Log full", 0, std::chrono::seconds(5)))
    FailBenchmark("not every QSO was stored", &kvl);
  durations.record("enter_on_location");
  figures.storeMedianMs = durations.median();
  yardstick.record("fsync_4KiB");
  figures.fsyncMedianMs = yardstick.median();
  state.counters["median_ms"] = figures.storeMedianMs;
  state.counters["fsync_4KiB_median_ms"] = figures.fsyncMedianMs;
  state.SetLabel("target: within 1.5 x one fsync of 4 KiB + 1 ms");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const std::string binary = PrepareTerminalBenchmark(argv[0]);
  const int qsosEntered = ScaledIterations(100);
  EntryLineSession line(binary, EntryLineSetup{qsosEntered});
  Figures figures;
  auto add = [&](const char* name, void (*run)(benchmark::State&, EntryLineSession&, Figures&), int iterations) {
    benchmark::RegisterBenchmark(name, [&, run](benchmark::State& state) { run(state, line, figures); })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  };
  add("Terminal/key_echo_idle", KeyEcho, ScaledIterations(1000));
  add("Terminal/key_echo_through_cat", CatEcho, ScaledIterations(1000));
  add("Terminal/enter_on_location_to_log_line", EnterOnTheLocation, qsosEntered);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "Key echo, idle: median %.3f ms, p99 %.3f ms (target: p99 under 2 ms); through cat: median %.3f ms, p99 %.3f "
      "ms\n",
      figures.echoMedianMs, figures.echoP99Ms, figures.catMedianMs, figures.catP99Ms);
  if (figures.fsyncMedianMs > 0) {
    std::printf(
        "Enter on the location to the log line: median %.3f ms; one fsync of 4 KiB %.3f ms (target within %.3f ms)\n",
        figures.storeMedianMs, figures.fsyncMedianMs, 1.5 * figures.fsyncMedianMs + 1.0);
  }
  return 0;
}
