// The built kvl on a pseudo-terminal over a log of 9,900 QSOs: a call worked before on 20 m
// CW typed in the call field, and Enter on it timed until the terminal shows the dupe
// warning on row 24. The call goes in as one burst and the terminal is left to go quiet
// before Enter, so that only the check and its drawing are timed. The log lives in
// $KVL_BENCH_DIR, or beside this binary. KVL_BINARY names the kvl to run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/qso.h"
#include "support/bench_disk.h"
#include "support/durations.h"
#include "support/entry_line_session.h"
#include "support/sample_log.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int LogSize = 9900;
const std::string XtermHome = "\x1b[H";
// The warning's last word for a station outside the home state, as N7XX in NV is. Only the
// cells that change are drawn, so a word without a blank comes in one piece.
constexpr std::string_view DupeWarningEnd = "location)!";

// The calls the sample log holds on 20 m CW, with no "/" that the dupe check would cut.
std::vector<std::string> DupesOn20Cw() {
  std::vector<std::string> calls;
  for (const Qso& qso : SampleQsos(LogSize, 1)) {
    if (qso.band == Band::B20 && qso.mode == Mode::Cw && qso.call.find('/') == std::string::npos)
      calls.push_back(qso.call);
  }
  return calls;
}

// Home takes the cursor from the number field back to a blank call field, which blanks row 24.
void DupeCheck(benchmark::State& state, EntryLineSession& line, const std::vector<std::string>& dupes) {
  Durations durations;
  PtySession& kvl = line.terminal();
  std::size_t next = 0;
  for (auto _ : state) {
    kvl.type(dupes[next++ % dupes.size()]);
    line.settle();
    const std::size_t from = kvl.output().size();
    const Clock::time_point start = Clock::now();
    kvl.type("\r");
    if (!kvl.waitFor(DupeWarningEnd, from, std::chrono::seconds(5))) FailBenchmark("no dupe warning", &kvl);
    durations.add(state, Clock::now() - start);
    kvl.type(XtermHome);
    line.settle();
  }
  durations.record("dupe_check");
  state.counters["median_ms"] = durations.median();
  state.counters["p99_ms"] = durations.p99();
  state.SetLabel("Enter on a dupe to the warning");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const std::string binary = PrepareTerminalBenchmark(argv[0]);
  const std::vector<std::string> dupes = DupesOn20Cw();
  if (dupes.empty()) FailBenchmark("the sample log has no QSO on 20 m CW");
  EntryLineSession line(binary, EntryLineSetup{FullLogSize - LogSize});
  benchmark::RegisterBenchmark("Terminal/dupe_check_9900_qsos",
                               [&](benchmark::State& state) { DupeCheck(state, line, dupes); })
      ->UseManualTime()
      ->Iterations(ScaledIterations(300))
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
