// The partial-call lookup of one key in the call field, with a 40,000-call MASTER.SCP and a
// 9,999-QSO log (target: under 1 ms a key): the search alone over the log's calls and the
// file's, and the whole of what a key sets off (the search and the panel drawn anew); and the
// read of that file at start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/call_list.h"
#include "data/check_files.h"
#include "data/log_store.h"
#include "data/qso_text.h"
#include "harness/program_fixture.h"
#include "screens/qso_entry_hints.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
constexpr int ScpSize = 40000;

// Calls shaped as a super-check-partial file's are: a prefix of one or two letters, a digit
// and a suffix of one to three letters, each once.
std::vector<std::string> ScpCalls() {
  static const char* const Prefixes[] = {"K",  "N",  "W",  "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AI", "AJ",
                                         "KA", "KB", "KC", "KD", "KE", "KF", "KG", "KI", "KJ", "KK", "VE", "VA"};
  std::mt19937 random(16);
  std::uniform_int_distribution<int> letter('A', 'Z'), digit('0', '9'), suffixLength(1, 3);
  std::uniform_int_distribution<std::size_t> prefix(0, std::size(Prefixes) - 1);
  CallList calls;
  while (static_cast<int>(calls.size()) < ScpSize) {
    std::string call = std::string(Prefixes[prefix(random)]) + static_cast<char>(digit(random));
    for (int n = suffixLength(random); n > 0; --n) call += static_cast<char>(letter(random));
    calls.add(call);
  }
  return calls.calls();
}

// The texts typed: one that ten calls of the log match at once, one that a few match, and one
// that none does, so the search reads every call.
const std::vector<std::string> TypedTexts = {"6", "K6X", "ZZ9Q"};

struct Lists {
  Lists() {
    for (const Qso& qso : SampleQsos(LogSize, 1)) logged.add(CallText(qso.call));
    for (const std::string& call : ScpCalls()) scp.add(call);
  }
  CallList logged, scp;
};

void BM_FindPartialCalls(benchmark::State& state) {
  static const Lists lists;
  const std::vector<const CallList*> searched = {&lists.logged, &lists.scp};
  const std::string& typed = TypedTexts[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(FindPartialCalls(typed, searched));
  state.SetLabel(typed + ", " + std::to_string(lists.logged.size() + lists.scp.size()) + " calls");
}
BENCHMARK(BM_FindPartialCalls)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The read of the whole file at start, which the loading thread keeps off the first screen.
void BM_ReadScpFile(benchmark::State& state) {
  TempDir dir;
  std::string scp = "# generated\n";
  for (const std::string& call : ScpCalls()) scp += call + "\n";
  WriteFileBytes(dir / "MASTER.SCP", scp);
  for (auto _ : state) {
    CallList calls;
    if (!ReadScpFile(dir / "MASTER.SCP", calls)) std::abort();
    benchmark::DoNotOptimize(calls.size());
  }
}
BENCHMARK(BM_ReadScpFile)->Unit(benchmark::kMillisecond);

// A program over the log with MASTER.SCP named in KVL.INI, its panel 40 columns wide.
struct FullLogWithScp {
  FullLogWithScp() {
    fixture.writeSetup("N7XX", "NV");
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize, 1).ok()) std::abort();
    }
    std::string scp = "# generated\n";
    for (const std::string& call : ScpCalls()) scp += call + "\n";
    WriteFileBytes(fixture.file("MASTER.SCP"), scp);
    WriteFileBytes(fixture.file("KVL.INI"), "[check]\nscp = MASTER.SCP\n");
    fixture.sidePanel.resize(40, 25);
    program = fixture.startProgram();
    while (program->checkFiles.lists() == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (program->checkFiles.lists()->scp.size() != ScpSize) std::abort();
  }
  ProgramFixture fixture;
  std::unique_ptr<Program> program;
};

void BM_PartialCallKey(benchmark::State& state) {
  static FullLogWithScp session;
  const std::string& typed = TypedTexts[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state)
    ShowPartialCalls(session.program->session, session.program->checkFiles, session.program->panel, typed);
  state.SetLabel(typed + ", " + std::to_string(session.program->session.calls.size()) + " calls in the log");
}
BENCHMARK(BM_PartialCallKey)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
