// The log store under a full log of 9,999 QSOs: the dupe check's look-up (target: a median
// under 50 us), one durable insert beside one synced 4 KiB write on the same disk (target:
// within twice it), and one increment of a KVL.DAT record.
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
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
constexpr unsigned Seed = 1;

struct FullLog {
  FullLog() {
    if (!log.create(dir / "KVL.MDB").ok() || !FillSampleLog(log, LogSize, Seed).ok()) std::abort();
    baseCalls = SampleBaseCalls(SampleQsos(LogSize, Seed));
  }
  TempDir dir;
  LogStore log;
  std::vector<std::string> baseCalls;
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
  double dupeCheck = 0, insert = 0, syncedWrite = 0, increment = 0;
};

void DupeCheck(benchmark::State& state, FullLog& full, Figures& figures) {
  Samples samples;
  QsoRecord buffer;
  std::size_t next = 0;
  long recordsRead = 0;
  for (auto _ : state) {
    const std::string& base = full.baseCalls[next++ % full.baseCalls.size()];
    samples.time([&] {
      full.log.setCurrentIndex(LogIndex::Callidx);
      full.log.seek({base});
      for (; !full.log.endOfTable(); full.log.moveNext()) {
        full.log.retrieve(buffer);
        if (BaseCall(buffer.Callsign) != base) break;
        ++recordsRead;
      }
      full.log.setCurrentIndex(LogIndex::Seqidx);
    });
  }
  if (recordsRead == 0) state.SkipWithError("no base call was found in the log");
  figures.dupeCheck = samples.median();
  state.counters["median_us"] = figures.dupeCheck;
  state.counters["qsos_per_call"] = static_cast<double>(recordsRead) / static_cast<double>(state.iterations());
  state.SetLabel("target: median under 50 us");
}

void DurableInsert(benchmark::State& state, FullLog& full, Figures& figures) {
  Samples samples;
  QsoRecord qso = SampleQsos(1, Seed + 1).front();
  qso.setSeq("9999");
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
    return benchmark::RegisterBenchmark(name, [&full, &figures, run](benchmark::State& state) { run(state, full, figures); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  };
  add("LogStore/dupe_check_9999_qsos", DupeCheck);
  add("LogStore/durable_insert", DurableInsert);
  add("Disk/write_4KiB_and_sync", SyncedWrite);
  add("TotalsFile/increment", TotalsIncrement);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (figures.syncedWrite > 0) {
    std::printf("dupe check: median %.1f us (target under 50 us)\n", figures.dupeCheck);
    std::printf("durable insert: median %.1f us = %.2f x one synced 4 KiB write (%.1f us; target within 2 x)\n",
                figures.insert, figures.insert / figures.syncedWrite, figures.syncedWrite);
    std::printf("KVL.DAT increment: median %.1f us\n", figures.increment);
  }
  return 0;
}
