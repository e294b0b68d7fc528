// The copy of a full log of 9,999 QSOs into another directory (one whole copy, synced and
// renamed into place), and a durable insert with a copy asked for after it, beside the same
// insert alone: the entry line must not wait for the copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "data/log_backup.h"
#include "data/log_store.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
constexpr unsigned Seed = 1;

struct FullLog {
  FullLog() {
    std::filesystem::create_directory(dir / "usb");
    if (!log.create(dir / "KVL.MDB").ok() || !FillSampleLog(log, LogSize, Seed).ok()) std::abort();
    backup.start(dir / "usb", [](std::string) { std::abort(); });
  }
  TempDir dir;
  LogStore log;
  LogBackup backup;
};

void WholeCopy(benchmark::State& state, FullLog& full) {
  for (auto _ : state) {
    full.backup.requestCopy(full.dir / "KVL.MDB");
    full.backup.waitUntilIdle();
  }
  state.counters["copy_bytes"] = static_cast<double>(std::filesystem::file_size(full.backup.copyFile()));
}

Qso OneMoreQso() {
  Qso qso = SampleQsos(1, Seed + 1).front();
  qso.seq = 9999;
  return qso;
}

void InsertAlone(benchmark::State& state, FullLog& full) {
  const Qso qso = OneMoreQso();
  for (auto _ : state) {
    if (!full.log.insert(qso).ok()) std::abort();
  }
}

// The copies run on while the inserts go on; only the insert and the request are timed.
void InsertAskingForACopy(benchmark::State& state, FullLog& full) {
  const Qso qso = OneMoreQso();
  for (auto _ : state) {
    if (!full.log.insert(qso).ok()) std::abort();
    full.backup.requestCopy(full.dir / "KVL.MDB");
  }
  full.backup.waitUntilIdle();  // after the loop, outside the timing
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  FullLog full;
  auto add = [&](const char* name, void (*run)(benchmark::State&, FullLog&)) {
    return benchmark::RegisterBenchmark(name, [&full, run](benchmark::State& state) { run(state, full); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  };
  add("WholeCopyOf9999Qsos", WholeCopy)->Iterations(20);
  add("DurableInsertAlone", InsertAlone)->Iterations(200);
  add("DurableInsertAskingForACopy", InsertAskingForACopy)->Iterations(200);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
