// The built kvl on a pseudo-terminal as one position of a shared log on a PostgreSQL server
// of the benchmark's own, beside the same kvl with a log of one position: a key's echo in the
// call field and Enter on the location until the terminal shows the logged QSO. The shared
// position is measured once the server holds every QSO of its log. KVL_BINARY names the kvl.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_disk.h"
#include "support/entry_line_session.h"
#include "support/postgres_server.h"
#include "sync/pg_session.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
// Both the room left in each log and the number of QSOs the store benchmarks enter, so the last
// Enter fills the log.
constexpr int QsosEntered = 100;

// One session's results, kept for the summary; a figure stays 0 when its benchmark is not run.
struct Medians {
  double echo = 0, store = 0;
};

// Sorts its own copy. An even count gives the upper middle sample: of 100, the one at index 50.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The Backspace empties the call field for the next round; TimedEcho stops its clock before typing
// it.
void KeyEcho(benchmark::State& state, EntryLineSession& line, Medians& medians) {
  std::vector<double> samples;
  for (auto _ : state) {
    const Clock::duration took = TimedEcho(line.terminal(), "\x7f");
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    samples.push_back(std::chrono::duration<double, std::milli>(took).count());
  }
  medians.echo = Median(samples);
  state.counters["median_ms"] = medians.echo;
}

// Writes the number in base 26, lowest digit first: 0 gives K6AAA, 1 gives K6BAA and 27 gives
// K6BBA. Calls repeat only after 17,576, so none entered here is a dupe.
std::string CallOf(int qso) {
  std::string call = "K6";
  for (int i = 0; i < 3; ++i, qso /= 26) call += static_cast<char>('A' + qso % 26);
  return call;
}

void EnterOnTheLocation(benchmark::State& state, EntryLineSession& line, Medians& medians) {
  std::vector<double> samples;
  PtySession& kvl = line.terminal();
  int qso = 0;
  for (auto _ : state) {
    // typeKeys lets the terminal go quiet after each key, so no late drawing of these fields falls
    // into the timed part. The location is left without its Enter.
    line.typeKeys(CallOf(qso++) + "\r" + "12\r" + "SCLA");
    const std::size_t from = kvl.output().size();
    const Clock::time_point start = Clock::now();
    kvl.type("\r");
    // The end is the time waitForQuiet reports, not the clock after it returns, which would add
    // the quiet period to every sample.
    const std::optional<Clock::time_point> drawn = kvl.waitForQuiet(EntryLineSession::Quiet);
    // A terminal that drew nothing is quiet too, so the output must also have grown.
    if (!drawn || kvl.output().size() == from) FailBenchmark("the QSO was not drawn", &kvl);
    state.SetIterationTime(std::chrono::duration<double>(*drawn - start).count());
    samples.push_back(std::chrono::duration<double, std::milli>(*drawn - start).count());
  }
  medians.store = Median(samples);
  state.counters["median_ms"] = medians.store;
}

// The log's QSOs become the position's when it is shared and go to the server at once.
void WaitUntilTheServerHolds(const PostgresServer& server, int qsos) {
  // Two minutes bound the whole wait, and each connection or query gets five seconds of its own.
  // One that fails is simply tried again after a pause.
  const Clock::time_point end = Clock::now() + std::chrono::minutes(2);
  PgSession session;
  while (Clock::now() < end) {
    if (session.connect(server.url(), Clock::now() + std::chrono::seconds(5))) {
      const std::optional<PgRows> rows =
          session.run("SELECT count(*) FROM kvl_qsos", {}, Clock::now() + std::chrono::seconds(5));
      if (rows && !rows->rows.empty() && std::stoi(rows->rows[0][0]) >= qsos) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  FailBenchmark("the server never held the shared position's log");
}

}  // namespace
}  // namespace kvl::test

// Both sessions are up, and the shared log is on the server, before a benchmark runs, so start-up
// and the first upload do not weigh on the figures.
int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) FailBenchmark("KVL_BINARY must name the built kvl");
  if (const std::optional<std::string> why = PostgresServer::Unavailable()) FailBenchmark(*why);
  const std::filesystem::path directory = BenchDirectory(argv[0]);
  ::setenv("TMPDIR", directory.c_str(), 1);
  PostgresServer server;
  EntryLineSession single(binary, EntryLineSetup{QsosEntered, 0, 0});
  EntryLineSession shared(binary, EntryLineSetup{QsosEntered, 0, 0},
                          "[shared-log]\nurl = " + server.url() + "\nposition = 1\n");
  // Each log starts with 9999 - 100 = 9899 QSOs, and the server must hold them all.
  WaitUntilTheServerHolds(server, FullLogSize - QsosEntered);
  Medians singleMedians, sharedMedians;
  // The function pointer is captured by value because it is a parameter that ends with this call.
  // The session and medians are references to main's objects, which outlive the run.
  auto add = [](const char* name, EntryLineSession& line, Medians& medians,
                void (*run)(benchmark::State&, EntryLineSession&, Medians&), int iterations) {
    benchmark::RegisterBenchmark(name, [&line, &medians, run](benchmark::State& state) { run(state, line, medians); })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  };
  // The echoes come before the stores, while both logs still have room for QSOs.
  add("SharedLog/key_echo_single_position", single, singleMedians, KeyEcho, 500);
  add("SharedLog/key_echo_shared_position", shared, sharedMedians, KeyEcho, 500);
  add("SharedLog/enter_on_location_single_position", single, singleMedians, EnterOnTheLocation, QsosEntered);
  add("SharedLog/enter_on_location_shared_position", shared, sharedMedians, EnterOnTheLocation, QsosEntered);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("Key echo: median %.3f ms at a single position, %.3f ms at a shared one\n", singleMedians.echo,
              sharedMedians.echo);
  std::printf("Enter on the location: median %.3f ms at a single position, %.3f ms at a shared one\n",
              singleMedians.store, sharedMedians.store);
  return 0;
}
