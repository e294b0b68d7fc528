// The open step over a full 9,999-QSO log: rebuilding the totals from every QSO, and loading
// them from KVL.DAT. Targets: a rebuild under 100 ms, a load under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/log_store.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;

// A program whose log holds the sample QSOs, opened once so that KVL.DAT is complete.
struct FullLog {
  FullLog() {
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize, 1).ok()) std::abort();
    }
    program = fixture.startProgram();
  }
  ProgramFixture fixture;
  std::unique_ptr<Program> program;
};

void ExpectWholeLog(benchmark::State& state, const Program& p) {
  if (p.totals.QsoCount != LogSize) state.SkipWithError("the open step did not count every QSO");
}

void OpenLogRebuilding(benchmark::State& state, FullLog& log) {
  const std::filesystem::path totals = log.fixture.file("KVL.DAT");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::resize_file(totals, 0);
    state.ResumeTiming();
    Drive(*log.program, log.program->session.open(log.program->logSessionContext()));
  }
  ExpectWholeLog(state, *log.program);
  state.SetLabel("target: under 100 ms");
}

void OpenLogLoading(benchmark::State& state, FullLog& log) {
  for (auto _ : state) Drive(*log.program, log.program->session.open(log.program->logSessionContext()));
  ExpectWholeLog(state, *log.program);
  state.SetLabel("target: under 5 ms");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kvl::test::FullLog log;
  benchmark::RegisterBenchmark("OpenLog/rebuild_9999_qsos", [&log](benchmark::State& state) {
    kvl::test::OpenLogRebuilding(state, log);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenLog/load_9999_qsos", [&log](benchmark::State& state) {
    kvl::test::OpenLogLoading(state, log);
  })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
