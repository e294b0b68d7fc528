// The entry line's two busiest keys over a 9,999-QSO log: Enter on the call (the dupe check
// and the screen it updates; target: median under 1 ms) and Enter on the location (storing
// the QSO durably through the redrawn boxes; target: within 1.3 times one fsync of a 4 KiB
// write on the same disk, which is measured beside it). The log lives in $KVL_BENCH_DIR, or
// beside this binary in the build tree: a RAM disk would make every sync free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/text.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "screens/qso_entry.h"
#include "support/bench_disk.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
using Clock = std::chrono::steady_clock;

// A program over the sample log, opened once so that KVL.DAT is complete.
struct FullLog {
  FullLog() {
    fixture.writeSetup("N7XX", "NV");
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize, 1).ok()) std::abort();
    }
    program = fixture.startProgram();
    if (program->totals.QsoCount != LogSize) std::abort();
    calls = SampleBaseCalls(SampleQsos(LogSize, 1));
  }

  // The line as it stands when the operator starts a QSO on 20 m CW.
  void startQso() {
    QsoEntryState& e = program->entry;
    e = QsoEntryState{};
    e.mode = "CW";
    e.band = " 20";
    e.nextSeq = program->totals.LastSeq + 1;
    e.nextSeqText = FourDigits(e.nextSeq);
  }

  void type(const std::string& keys) {
    fixture.keyboard.type(keys);
    fixture.keyboard.press(Keys::Esc);  // ends the run at the next field
  }

  ProgramFixture fixture;
  std::unique_ptr<Program> program;
  std::vector<std::string> calls;
  // The medians of the last run of each benchmark, for the summary.
  double callMedianMs = 0, locationMedianMs = 0, fsyncMedianMs = 0;
};

// Each iteration is timed on its own, so the median and the slowest show beside the mean.
class Durations {
 public:
  void add(benchmark::State& state, Clock::duration took) {
    const double seconds = std::chrono::duration<double>(took).count();
    state.SetIterationTime(seconds);
    samples_.push_back(seconds);
  }
  void report(benchmark::State& state, double& medianMs) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    medianMs = samples_[samples_.size() / 2] * 1e3;
    state.counters["median_ms"] = medianMs;
    state.counters["p99_ms"] = samples_[samples_.size() * 99 / 100] * 1e3;
    state.counters["max_ms"] = samples_.back() * 1e3;
  }

 private:
  std::vector<double> samples_;
};

// Calls of the log, dupes on 20 m CW and not, in turn; the run ends in the number field.
void EnterOnTheCall(benchmark::State& state, FullLog& log) {
  Durations durations;
  std::size_t next = 0;
  for (auto _ : state) {
    log.startQso();
    log.type(log.calls[next++ % log.calls.size()] + "\r");
    const Clock::time_point start = Clock::now();
    Drive(*log.program, RunQsoEntryFrom(QsoEntryContextOf(*log.program), QsoEntryStep::CallInput));
    durations.add(state, Clock::now() - start);
  }
  durations.report(state, log.callMedianMs);
  state.SetLabel("target: median under 1 ms");
}

// The whole QSO is on the line; Enter on the location stores it, writes KVL.DAT, redraws the
// log and score boxes and sets up the next call. Sequence numbers cannot pass 9999, so every
// stored QSO takes the same number: the log has no unique key and the cost is the same.
// Each store is paired with one yardstick sync, so both see the same load on the disk.
void EnterOnTheLocation(benchmark::State& state, FullLog& log) {
  Durations durations;
  std::vector<double> yardstick;
  FsyncYardstick fsync(log.fixture.file("fsync.bin").string());
  const std::int16_t lastSeq = 5000;
  for (auto _ : state) {
    log.program->totals.LastSeq = lastSeq;
    log.startQso();
    QsoEntryState& e = log.program->entry;
    e.call = "W6ABC";
    e.defaultCall = e.call;
    e.time = "1602";
    e.number = "0012";
    log.type("SCLA\r");
    const Clock::time_point start = Clock::now();
    Drive(*log.program, RunQsoEntryFrom(QsoEntryContextOf(*log.program), QsoEntryStep::LocationInput));
    durations.add(state, Clock::now() - start);
    const std::optional<Clock::duration> synced = fsync.measure();
    if (!synced) {
      state.SkipWithError("the yardstick write or fsync failed");
      break;
    }
    yardstick.push_back(std::chrono::duration<double, std::milli>(*synced).count());
  }
  if (log.program->totals.LastSeq != lastSeq + 1) state.SkipWithError("the QSO was not stored");
  durations.report(state, log.locationMedianMs);
  if (!yardstick.empty()) {
    std::sort(yardstick.begin(), yardstick.end());
    log.fsyncMedianMs = yardstick[yardstick.size() / 2];
    state.counters["fsync_4KiB_median_ms"] = log.fsyncMedianMs;
    state.counters["x_fsync"] = log.locationMedianMs / log.fsyncMedianMs;
  }
  state.SetLabel("target: within 1.3 x one fsync of 4 KiB");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path directory = kvl::test::BenchDirectory(argv[0]);
  // The fixtures take their directories from the temporary directory's path.
  ::setenv("TMPDIR", directory.c_str(), 1);
  std::printf("Log directory: %s%s\n", directory.c_str(),
              kvl::test::IsRamDisk(directory) ? " (a RAM disk: the figures say nothing of a real one)" : "");
  kvl::test::FullLog log;
  auto add = [&log](const char* name, void (*run)(benchmark::State&, kvl::test::FullLog&)) {
    benchmark::RegisterBenchmark(name, [&log, run](benchmark::State& state) { run(state, log); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  add("QsoEntry/enter_on_call_9999_qsos", kvl::test::EnterOnTheCall);
  add("QsoEntry/enter_on_location_9999_qsos", kvl::test::EnterOnTheLocation);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("Enter on the call: median %.3f ms (target under 1 ms)\n", log.callMedianMs);
  if (log.fsyncMedianMs > 0) {
    std::printf("Enter on the location: median %.3f ms = %.2f x one fsync of 4 KiB (%.3f ms; target within 1.3 x)\n",
                log.locationMedianMs, log.locationMedianMs / log.fsyncMedianMs, log.fsyncMedianMs);
  }
  return 0;
}
