// The built kvl on a pseudo-terminal over a full log, timed as the operator sees it: (a) a
// key's echo in the call field (target: 99th percentile under 2 ms) and (b) Enter on the
// location until the terminal shows the logged QSO, beside one fsync of 4 KiB on the same disk
// (target: within 1.5 times it plus 1 ms). The log starts 9,899 QSOs long and the QSOs entered
// bring it to 9,999, the most it holds. It lives in $KVL_BENCH_DIR, or beside this binary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "harness/program_fixture.h"
#include "support/bench_disk.h"
#include "support/pty_session.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int LogSize = 9999;
constexpr int QsosEntered = 100;
constexpr std::chrono::milliseconds Quiet{50};
const std::string XtermF1 = "\x1bOP";
const std::string Backspace = "\x7f";

[[noreturn]] void Fail(const std::string& why, const PtySession* kvl = nullptr) {
  std::fprintf(stderr, "terminal_latency: %s\n", why.c_str());
  if (kvl != nullptr) std::fprintf(stderr, "%s\n", Printable(kvl->output().substr(kvl->output().size() > 2000 ? kvl->output().size() - 2000 : 0)).c_str());
  std::exit(1);
}

// kvl on the entry line of a full log, the cursor in the call field of a 20 m CW QSO.
struct EntryLine {
  explicit EntryLine(const std::string& binary) {
    files.writeSetup("N7XX", "NV");
    {
      LogStore store;
      if (!store.create(files.file("KVL.MDB")).ok() || !FillSampleLog(store, LogSize - QsosEntered, 1).ok()) Fail("cannot fill the log");
    }
    kvl = std::make_unique<PtySession>(binary, files.dir.path());
    if (!kvl->waitFor("F1=Log", 0, std::chrono::seconds(60))) Fail("no main menu", kvl.get());
    kvl->type(XtermF1);
    settle();
    kvl->type("cw\r");
    settle();
    kvl->type("20\r");
    settle();
  }

  void settle() {
    if (!kvl->waitForQuiet(Quiet)) Fail("the terminal never went quiet", kvl.get());
  }

  // Each key is typed once the one before has been drawn, as by a fast operator.
  void typeKeys(const std::string& keys) {
    for (char key : keys) {
      kvl->type(std::string(1, key));
      settle();
    }
  }

  ProgramFixture files;  // its directory and KVL.SYS; the program is the built kvl
  std::unique_ptr<PtySession> kvl;
  double echoP99Ms = 0, echoMedianMs = 0, catP99Ms = 0, catMedianMs = 0, storeMedianMs = 0, fsyncMedianMs = 0;
};

// Each iteration is timed on its own, so the median and the 99th percentile show.
class Durations {
 public:
  void add(benchmark::State& state, Clock::duration took) {
    const double seconds = std::chrono::duration<double>(took).count();
    state.SetIterationTime(seconds);
    samples_.push_back(seconds * 1e3);
  }
  double median() {
    std::sort(samples_.begin(), samples_.end());
    return samples_.empty() ? 0 : samples_[samples_.size() / 2];
  }
  double p99() {
    std::sort(samples_.begin(), samples_.end());
    return samples_.empty() ? 0 : samples_[samples_.size() * 99 / 100];
  }

 private:
  std::vector<double> samples_;
};

// One echo: a letter typed, timed until the terminal shows it, then `undo` typed untimed.
Clock::duration TimedEcho(PtySession& session, const std::string& undo) {
  const std::size_t from = session.output().size();
  const Clock::time_point start = Clock::now();
  session.type("Q");
  if (!session.waitFor("Q", from, std::chrono::seconds(5))) Fail("no echo", &session);
  const Clock::duration took = Clock::now() - start;
  if (!undo.empty()) session.type(undo);
  if (!session.waitForQuiet(Quiet)) Fail("the terminal never went quiet", &session);
  return took;
}

// The letter goes into the call field and a Backspace takes it away again.
void KeyEcho(benchmark::State& state, EntryLine& line) {
  Durations durations;
  for (auto _ : state) durations.add(state, TimedEcho(*line.kvl, Backspace));
  line.echoMedianMs = durations.median();
  line.echoP99Ms = durations.p99();
  state.counters["median_ms"] = line.echoMedianMs;
  state.counters["p99_ms"] = line.echoP99Ms;
  state.SetLabel("idle; target: p99 under 2 ms");
}

// The same round trip through cat on a raw pseudo-terminal: what the machine itself takes to
// wake two processes, printed beside kvl's figures.
void CatEcho(benchmark::State& state, EntryLine& line) {
  const std::filesystem::path script = line.files.file("raw-cat.sh");
  WriteFileBytes(script, "#!/bin/sh\nstty raw -echo\necho ready\nexec cat\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  PtySession cat(script.string(), line.files.dir.path());
  if (!cat.waitFor("ready") || !cat.waitForQuiet(Quiet)) Fail("no cat", &cat);
  Durations durations;
  for (auto _ : state) durations.add(state, TimedEcho(cat, ""));
  line.catMedianMs = durations.median();
  line.catP99Ms = durations.p99();
  state.counters["median_ms"] = line.catMedianMs;
  state.counters["p99_ms"] = line.catP99Ms;
  state.SetLabel("yardstick: cat on a raw pty");
}

// A call of its own for every QSO, so none is a dupe.
std::string CallOf(int qso) {
  std::string call = "K6";
  for (int i = 0; i < 3; ++i, qso /= 26) call += static_cast<char>('A' + qso % 26);
  return call;
}

// Call, number and location typed; Enter on the location timed until the last byte of the
// terminal's update (the log line, the boxes and the cleared entry line) has come. Each store
// is paired with one yardstick sync, so both see the same load on the disk.
void EnterOnTheLocation(benchmark::State& state, EntryLine& line) {
  Durations durations;
  std::vector<double> yardstick;
  FsyncYardstick fsync(line.files.file("fsync.bin").string());
  PtySession& kvl = *line.kvl;
  int qso = 0;
  for (auto _ : state) {
    line.typeKeys(CallOf(qso++) + "\r" + "12\r" + "SCLA");
    const std::size_t from = kvl.output().size();
    const Clock::time_point start = Clock::now();
    kvl.type("\r");
    const std::optional<Clock::time_point> drawn = kvl.waitForQuiet(Quiet);
    if (!drawn || kvl.output().size() == from) Fail("the QSO was not drawn", &kvl);
    durations.add(state, *drawn - start);
    const std::optional<FsyncYardstick::Clock::duration> synced = fsync.measure();
    if (!synced) Fail("the yardstick write or fsync failed");
    yardstick.push_back(std::chrono::duration<double, std::milli>(*synced).count());
  }
  // The last QSO fills the log, which the entry line then says: proof that every one was stored.
  if (qso == QsosEntered && !kvl.waitFor("Log full", 0, std::chrono::seconds(5))) Fail("not every QSO was stored", &kvl);
  line.storeMedianMs = durations.median();
  std::sort(yardstick.begin(), yardstick.end());
  if (!yardstick.empty()) line.fsyncMedianMs = yardstick[yardstick.size() / 2];
  state.counters["median_ms"] = line.storeMedianMs;
  state.counters["fsync_4KiB_median_ms"] = line.fsyncMedianMs;
  state.SetLabel("target: within 1.5 x one fsync of 4 KiB + 1 ms");
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) {
    std::fprintf(stderr, "terminal_latency: KVL_BINARY must name the built kvl\n");
    return 1;
  }
  const std::filesystem::path directory = kvl::test::BenchDirectory(argv[0]);
  ::setenv("TMPDIR", directory.c_str(), 1);
  std::printf("Log directory: %s%s\n", directory.c_str(),
              kvl::test::IsRamDisk(directory) ? " (a RAM disk: the figures say nothing of a real one)" : "");
  kvl::test::EntryLine line(binary);
  auto add = [&line](const char* name, void (*run)(benchmark::State&, kvl::test::EntryLine&), int iterations) {
    benchmark::RegisterBenchmark(name, [&line, run](benchmark::State& state) { run(state, line); })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  };
  add("Terminal/key_echo_idle", kvl::test::KeyEcho, 1000);
  add("Terminal/key_echo_through_cat", kvl::test::CatEcho, 1000);
  add("Terminal/enter_on_location_to_log_line", kvl::test::EnterOnTheLocation, kvl::test::QsosEntered);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("Key echo, idle: median %.3f ms, p99 %.3f ms (target: p99 under 2 ms); through cat: median %.3f ms, p99 %.3f ms\n",
              line.echoMedianMs, line.echoP99Ms, line.catMedianMs, line.catP99Ms);
  if (line.fsyncMedianMs > 0) {
    std::printf("Enter on the location to the log line: median %.3f ms; one fsync of 4 KiB %.3f ms (target within %.3f ms)\n",
                line.storeMedianMs, line.fsyncMedianMs, 1.5 * line.fsyncMedianMs + 1.0);
  }
  return 0;
}
