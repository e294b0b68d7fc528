// CALL.HTML over a full 9,999-QSO log with a MASTER.SCP of 40,000 calls: the log read as the
// entry files read it, checked and written out as the page, synced to the disk; and the log
// check alone over the same QSOs. Target: the page under 150 ms, the check under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "contest_files/entry_context.h"
#include "contest_files/html_report.h"
#include "contest_files/station_log_check.h"
#include "data/check_file_loader.h"
#include "data/log_store.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

constexpr int LogSize = 9999;
constexpr int ScpSize = 40000;

// Calls of the MASTER.SCP's shapes: one or two letters, a digit, two or three letters.
CallList ScpCalls() {
  CallList calls;
  for (int n = 0; calls.size() < ScpSize; ++n) {
    std::string call;
    if (n % 3 == 0) call += static_cast<char>('A' + n / 7 % 26);
    call += "KNW"[n % 3];
    call += static_cast<char>('0' + n % 10);
    call += static_cast<char>('A' + n / 10 % 26);
    call += static_cast<char>('A' + n / 260 % 26);
    if (n % 2 == 0) call += static_cast<char>('A' + n / 6760 % 26);
    calls.add(call);
  }
  return calls;
}

struct FullLog {
  FullLog() {
    fixture.writeSetup("N6XX", "NV");
    {
      LogStore store;
      if (!store.create(fixture.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize, 1).ok()) std::abort();
    }
    program = fixture.startProgram();
    lists.scp = ScpCalls();
  }
  ProgramFixture fixture;
  std::unique_ptr<Program> program;
  CheckLists lists;
};

void WholePage(benchmark::State& state, FullLog& log) {
  if (log.program->totals.QsoCount != LogSize) state.SkipWithError("the open step did not count every QSO");
  const EntryContext entry = EntryContextOf(*log.program);
  for (auto _ : state) {
    EntryFiles files(log.program->settings.FileStem);
    std::vector<Qso> qsos;
    if (!ReadEntryQsos(entry, qsos).ok()) state.SkipWithError("the log was not read");
    if (!WriteHtmlReport(entry, std::move(qsos), &log.lists, files).ok())
      state.SkipWithError("the page was not written");
  }
  state.SetLabel("target: under 150 ms");
}

void LogCheckAlone(benchmark::State& state, FullLog& log) {
  const EntryContext entry = EntryContextOf(*log.program);
  std::vector<Qso> qsos;
  if (!ReadEntryQsos(entry, qsos).ok()) state.SkipWithError("the log was not read");
  qsos = WithEntryFileDates(entry.settings, std::move(qsos));
  std::size_t findings = 0;
  for (auto _ : state) {
    findings = CheckStationLog(entry.settings, 30, qsos, &log.lists).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.SetLabel("target: under 50 ms");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kvl::test::FullLog log;
  benchmark::RegisterBenchmark("HtmlReport/page_9999_qsos", [&log](benchmark::State& state) {
    kvl::test::WholePage(state, log);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("HtmlReport/log_check_9999_qsos_40000_scp", [&log](benchmark::State& state) {
    kvl::test::LogCheckAlone(state, log);
  })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
