// The entry line's PgUp lookup of one call on a full log and on a short one: the listing
// seeks to the call and stops at the next one, so both should cost about the same.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/log_store.h"
#include "data/text.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "platform/keyboard.h"
#include "screens/search_log.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

// A program over a sample log of `size` QSOs, and the call of its first QSO to look up.
struct SampleLog {
  explicit SampleLog(int size) {
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, size, 1).ok()) std::abort();
    }
    program = fixture.startProgram();
    call = SampleQsos(size, 1).front().call;
  }
  ProgramFixture fixture;
  std::unique_ptr<Program> program;
  std::string call;
};

void LookUpOneCall(benchmark::State& state, SampleLog& log) {
  for (auto _ : state) {
    log.fixture.keyboard.press(Keys::Enter);  // leaves the completed listing
    Drive(*log.program, LookUpCall(SearchContextOf(*log.program), log.call));
  }
  if (!log.fixture.keyboard.empty()) state.SkipWithError("the listing did not wait for exactly one key");
  int listed = 0;
  for (int row = 5; row <= 18; ++row) listed += log.fixture.screen.text(row, 22, 4) != "    ";
  state.counters["listed"] = listed;
  state.SetLabel("call " + log.call);
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kvl::test::SampleLog shortLog(100);
  kvl::test::SampleLog fullLog(9999);
  benchmark::RegisterBenchmark("LookUpCall/log_of_100_qsos", [&](benchmark::State& state) {
    kvl::test::LookUpOneCall(state, shortLog);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LookUpCall/log_of_9999_qsos", [&](benchmark::State& state) {
    kvl::test::LookUpOneCall(state, fullLog);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
