// What keeping the backup copy costs the backup's disk for each QSO stored, beside what the
// QSO costs the log's own disk: bytes written and syncs, counted through the SQLite file layer,
// at two sizes of the log. The copy exists before the QSOs are counted, as it does at every
// QSO of a contest but the first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "data/log_backup.h"
#include "data/log_store.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "support/write_count_vfs.h"

namespace kvl::test {
namespace {

constexpr unsigned Seed = 1;
constexpr int CountedQsos = 20;

Qso NextQso(int seq) {
  Qso qso = SampleQsos(1, Seed + static_cast<unsigned>(seq)).front();
  qso.seq = seq;
  return qso;
}

// The log ends at `size` QSOs after the counted ones.
void BackupWritesPerQso(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  WriteCountVfs disk;
  TempDir dir;
  std::filesystem::create_directory(dir / "usb");
  LogStore log;
  if (!log.create(dir / "KVL.MDB").ok() || !FillSampleLog(log, size - CountedQsos, Seed).ok()) std::abort();
  LogBackup backup;
  backup.start(dir / "usb", [](std::string) { std::abort(); });
  backup.requestCopy(dir / "KVL.MDB");
  backup.waitUntilIdle();

  const DiskWrites logBefore = disk.in(dir.path());
  const DiskWrites backupBefore = disk.in(dir / "usb");
  for (auto _ : state) {
    for (int seq = size - CountedQsos + 1; seq <= size; ++seq) {
      if (!log.insert(NextQso(seq)).ok()) std::abort();
      backup.requestCopy(dir / "KVL.MDB");
      backup.waitUntilIdle();  // one copy per QSO, as when the operator types at a human pace
    }
  }
  const DiskWrites logAfter = disk.in(dir.path());
  const DiskWrites backupAfter = disk.in(dir / "usb");
  const double qsos = static_cast<double>(CountedQsos);
  state.counters["log_bytes_per_qso"] = static_cast<double>(logAfter.bytes - logBefore.bytes) / qsos;
  state.counters["log_syncs_per_qso"] = static_cast<double>(logAfter.syncs - logBefore.syncs) / qsos;
  state.counters["backup_bytes_per_qso"] = static_cast<double>(backupAfter.bytes - backupBefore.bytes) / qsos;
  state.counters["backup_syncs_per_qso"] = static_cast<double>(backupAfter.syncs - backupBefore.syncs) / qsos;
  state.counters["backup_to_log_bytes"] = static_cast<double>(backupAfter.bytes - backupBefore.bytes) /
                                          static_cast<double>(logAfter.bytes - logBefore.bytes);
}

}  // namespace
}  // namespace kvl::test

BENCHMARK(kvl::test::BackupWritesPerQso)->Arg(1000)->Arg(9999)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
