// The log store under a full log of 9,999 QSOs: the dupe check through the station-call index,
// for calls typed plain, with a prefix and with a suffix, and the same with the mobile's
// locations read as well (target: a median under 50 us), one durable insert beside one synced 4 KiB write on the same
// disk (target: within twice it), and one increment of a KVL.DAT record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/totals_file.h"
#include "platform/record_file.h"
#include "rules/dupe_rule.h"
#include "rules/location_dupe.h"
#include "station/logged_station.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
constexpr unsigned Seed = 1;

struct FullLog {
  FullLog() {
    if (!log.create(dir / "KVL.MDB").ok() || !FillSampleLog(log, LogSize, Seed).ok()) std::abort();
    for (const std::string& base : SampleBaseCalls(SampleQsos(LogSize, Seed))) {
      typedCalls.insert(typedCalls.end(), {base, "W6/" + base, base + "/P"});
    }
  }
  TempDir dir;
  LogStore log;
  // Each station of the log as an operator may type it.
  std::vector<std::string> typedCalls;
};

// Times every iteration on its own, so the figure is a median and not a mean that a few
// checkpoints of the -wal file would pull up.
class Samples {
 public:
  template <typename Body>
  void time(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    micros_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  double median() {
    if (micros_.empty()) return 0;
    std::nth_element(micros_.begin(), micros_.begin() + static_cast<long>(micros_.size() / 2), micros_.end());
    return micros_[micros_.size() / 2];
  }

 private:
  std::vector<double> micros_;
};

struct Figures {
  double dupeCheck = 0, mobileDupeCheck = 0, insert = 0, syncedWrite = 0, increment = 0;
};

void DupeCheck(benchmark::State& state, FullLog& full, Figures& figures) {
  Samples samples;
  std::size_t next = 0;
  long dupes = 0;
  for (auto _ : state) {
    const std::string& call = full.typedCalls[next++ % full.typedCalls.size()];
    samples.time([&] {
      const DupeResult result = CheckDupe(ReadLoggedStation(full.log, call, LogSize), call, "CW", " 20");
      if (result.dupe) ++dupes;
    });
  }
  if (dupes == 0) state.SkipWithError("no station was a dupe on 20 m CW");
  figures.dupeCheck = samples.median();
  state.counters["median_us"] = figures.dupeCheck;
  state.counters["dupes"] = static_cast<double>(dupes) / static_cast<double>(state.iterations());
  state.SetLabel("target: median under 50 us");
}

// What an operator outside the host state waits for at the call: the dupe check, then the
// station's locations on the band and mode.
void MobileDupeCheck(benchmark::State& state, FullLog& full, Figures& figures) {
  Samples samples;
  std::size_t next = 0;
  long locations = 0;
  for (auto _ : state) {
    const std::string& call = full.typedCalls[next++ % full.typedCalls.size()];
    samples.time([&] {
      const LoggedStation logged = ReadLoggedStation(full.log, call, LogSize);
      if (!CheckDupe(logged, call, "CW", " 20").dupe) return;
      locations += static_cast<long>(LocationsWorked(logged, call, "CW", " 20").worked.size());
    });
  }
  if (locations == 0) state.SkipWithError("no station had a location on 20 m CW");
  figures.mobileDupeCheck = samples.median();
  state.counters["median_us"] = figures.mobileDupeCheck;
  state.SetLabel("target: median under 50 us");
}

void DurableInsert(benchmark::State& state, FullLog& full, Figures& figures) {
  Samples samples;
  Qso qso = SampleQsos(1, Seed + 1).front();
  qso.seq = 9999;
  for (auto _ : state) {
    samples.time([&] {
      if (!full.log.insert(qso).ok()) std::abort();
    });
  }
  figures.insert = samples.median();
  state.counters["median_us"] = figures.insert;
  state.SetLabel("target: within twice one synced 4 KiB write");
}

void SyncedWrite(benchmark::State& state, FullLog& full, Figures& figures) {
  constexpr std::size_t Block = 4096;
  RecordFile file;
  if (!file.open(full.dir / "sync-probe", Block).ok()) std::abort();
  const std::array<unsigned char, Block> block{};
  if (!file.write(1, block).ok()) std::abort();
  Samples samples;
  for (auto _ : state) {
    samples.time([&] {
      if (!file.write(1, block).ok()) std::abort();
    });
  }
  figures.syncedWrite = samples.median();
  state.counters["median_us"] = figures.syncedWrite;
}

void TotalsIncrement(benchmark::State& state, FullLog& full, Figures& figures) {
  TotalsFile totals;
  if (!totals.open(full.dir / "KVL.DAT").ok() || !totals.writeAll(TotalsSnapshot{}).ok()) std::abort();
  Samples samples;
  for (auto _ : state) {
    samples.time([&] {
      if (!totals.increment(TotalsFile::BandModeRecord(4, 1)).ok()) std::abort();
    });
  }
  figures.increment = samples.median();
  state.counters["median_us"] = figures.increment;
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  FullLog full;
  Figures figures;
  auto add = [&](const char* name, void (*run)(benchmark::State&, FullLog&, Figures&)) {
    return benchmark::RegisterBenchmark(name,
                                        [&full, &figures, run](benchmark::State& state) { run(state, full, figures); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  };
  add("LogStore/dupe_check_9999_qsos", DupeCheck);
  add("LogStore/dupe_check_with_locations_9999_qsos", MobileDupeCheck);
  add("LogStore/durable_insert", DurableInsert);
  add("Disk/write_4KiB_and_sync", SyncedWrite);
  add("TotalsFile/increment", TotalsIncrement);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (figures.syncedWrite > 0) {
    std::printf("dupe check: median %.1f us (target under 50 us)\n", figures.dupeCheck);
    std::printf("dupe check with the mobile's locations: median %.1f us (target under 50 us)\n",
                figures.mobileDupeCheck);
    std::printf("durable insert: median %.1f us = %.2f x one synced 4 KiB write (%.1f us; target within 2 x)\n",
                figures.insert, figures.insert / figures.syncedWrite, figures.syncedWrite);
    std::printf("KVL.DAT increment: median %.1f us\n", figures.increment);
  }
  return 0;
}
