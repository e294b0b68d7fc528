// The whole F7 run over a full 9,999-QSO log: the summary sheet, the dupe sheet, the log
// listing with its marks checked against the log, the export and the electronic entry, each
// file synced to the disk. Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "data/log_store.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "screens/contest_entry.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;

// An out-of-state station, so the sample's county multipliers are the active list and its
// stored marks are the ones the listing computes.
struct FullLog {
  FullLog() {
    fixture.writeSetup("N6XX", "NV");
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize, 1).ok()) std::abort();
    }
    program = fixture.startProgram();
  }
  ProgramFixture fixture;
  std::unique_ptr<Program> program;
};

void WholeEntryRun(benchmark::State& state, FullLog& log) {
  if (log.program->totals.QsoCount != LogSize) state.SkipWithError("the open step did not count every QSO");
  for (auto _ : state) {
    // "y", Enter, and the key that acknowledges the closing message.
    log.fixture.keyboard.type("y").press(Keys::Enter).press(Keys::Enter);
    Drive(*log.program, GenerateContestEntry(ContestEntryContextOf(*log.program)));
  }
  if (!log.fixture.keyboard.empty()) state.SkipWithError("the run did not read its keys");
  if (std::filesystem::file_size(log.fixture.file("N6XX.DAT")) != LogSize * 44u)
    state.SkipWithError("export incomplete");
  state.SetLabel("target: under 300 ms");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kvl::test::FullLog log;
  benchmark::RegisterBenchmark("ContestEntry/whole_run_9999_qsos", [&log](benchmark::State& state) {
    kvl::test::WholeEntryRun(state, log);
  })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
