// The built kvl on a pseudo-terminal over a full log of 9,999 QSOs: the F7 run, from the
// Enter that answers "Y" to the entry screen's question until the terminal has drawn the
// closing screen (the file names and row 24's closing message). The run writes the summary
// sheet, the dupe sheet, the listing, the export and the electronic entry, each synced to the
// disk. The log lives in $KVL_BENCH_DIR, or beside this binary. KVL_BINARY names the kvl.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/bench_disk.h"
#include "support/durations.h"
#include "support/entry_line_session.h"
#include "support/main_menu_session.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
const std::string XtermF7 = "\x1b[18~";
// The export holds one line of 44 bytes a QSO: proof that the run went through the whole log.
constexpr std::uintmax_t ExportLineBytes = 44;

// Only the cells that change are drawn, so what is waited for is a word without a blank.
const std::string QuestionEnd = "Y-N:", NamesShown = "generated.";

// F7, then "y" on the question; the run starts at the Enter that takes the answer.
void AskForTheEntry(MainMenuSession& kvl) {
  const std::size_t from = kvl.terminal().output().size();
  kvl.terminal().type(XtermF7);
  if (!kvl.terminal().waitFor(QuestionEnd, from, std::chrono::seconds(5)))
    FailBenchmark("no entry screen", &kvl.terminal());
  kvl.settle();
  kvl.typeKeys("y");
}

// The closing screen is drawn once its last byte has come: the prompt on row 24 that waits
// for Enter, after the file names.
void WholeEntryRun(benchmark::State& state, MainMenuSession& kvl) {
  Durations durations;
  PtySession& terminal = kvl.terminal();
  for (auto _ : state) {
    AskForTheEntry(kvl);
    const std::size_t from = terminal.output().size();
    const Clock::time_point start = Clock::now();
    terminal.type("\r");
    if (!terminal.waitFor(NamesShown, from, std::chrono::seconds(60)))
      FailBenchmark("the run did not finish", &terminal);
    const std::optional<Clock::time_point> drawn = terminal.waitForQuiet(MainMenuSession::Quiet);
    if (!drawn) FailBenchmark("the closing screen never went quiet", &terminal);
    durations.add(state, *drawn - start);
    // Enter acknowledges the closing message and brings back the main menu.
    terminal.type("\r");
    kvl.settle();
  }
  std::error_code unread;
  if (std::filesystem::file_size(kvl.file("N7XX.DAT"), unread) != FullLogSize * ExportLineBytes)
    FailBenchmark("the export does not hold every QSO");
  durations.record("contest_entry_run");
  state.counters["median_ms"] = durations.median();
  state.counters["p99_ms"] = durations.p99();
  state.SetLabel("Enter on Y to the closing screen");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const std::string binary = PrepareTerminalBenchmark(argv[0]);
  MainMenuSession kvl(binary, MainMenuSetup{FullLogSize, 0, 0, ""});
  benchmark::RegisterBenchmark("Terminal/contest_entry_run_9999_qsos",
                               [&](benchmark::State& state) { WholeEntryRun(state, kvl); })
      ->UseManualTime()
      ->Iterations(ScaledIterations(20, 3))
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
