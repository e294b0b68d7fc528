// The live station page: (a) the built kvl on a pseudo-terminal over a log 100 QSOs short of
// 9,999, its page open on an event stream, timed from Enter on the location until the stream
// has sent the page's new list of QSOs (target: 95th percentile under 200 ms); (b) what the
// loop spends on one rebuild of the page over 9,999 QSOs: the log read, then the summary and
// every part drawn.
// KVL_BINARY names the kvl to run; $KVL_BENCH_SCALE runs fewer QSOs.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/boundary_shapes.h"
#include "pages/contest_summary.h"
#include "pages/station_page.h"
#include "support/durations.h"
#include "support/entry_line_session.h"
#include "support/free_port.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;

// Counts the stream's complete events that carry the list of the last QSOs, which every
// stored QSO changes.
class LastQsosWatch {
 public:
  explicit LastQsosWatch(int port) : client_("127.0.0.1", port), viewer_([this] { watch(); }) {}
  ~LastQsosWatch() {
    stopping_ = true;
    client_.stop();
    viewer_.join();
  }

  int seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }
  // The time the count passed `count`, or nothing after the timeout.
  std::optional<Clock::time_point> waitPast(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, timeout, [&] { return seen_ > count; })) return std::nullopt;
    return at_;
  }

 private:
  void watch() {
    client_.set_read_timeout(std::chrono::seconds(30));
    while (!stopping_) {
      client_.Get("/events", [this](const char* data, std::size_t length) {
        buffer_.append(data, length);
        for (std::size_t end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
          const bool last = buffer_.rfind("event: part\ndata: last\n", 0) == 0;
          buffer_.erase(0, end + 2);
          if (!last) continue;
          const std::lock_guard lock(mutex_);
          ++seen_;
          at_ = Clock::now();
          arrived_.notify_all();
        }
        return !stopping_;
      });
    }
  }

  httplib::Client client_;
  std::atomic<bool> stopping_ = false;
  std::string buffer_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  int seen_ = 0;
  Clock::time_point at_;
  std::thread viewer_;
};

std::string CallOf(int qso) {
  std::string call = "K6";
  for (int i = 0; i < 3; ++i, qso /= 26) call += static_cast<char>('A' + qso % 26);
  return call;
}

double P95;

void UpdateAfterAQso(benchmark::State& state, EntryLineSession& line, int port) {
  LastQsosWatch watch(port);
  if (!watch.waitPast(0, std::chrono::seconds(10))) FailBenchmark("the event stream sent nothing");
  Durations durations;
  int qso = 0;
  for (auto _ : state) {
    line.typeKeys(CallOf(qso++) + "\r" + "12\r" + "SCLA");
    line.settle();
    const int before = watch.seen();
    const Clock::time_point start = Clock::now();
    line.terminal().type("\r");
    const std::optional<Clock::time_point> sent = watch.waitPast(before, std::chrono::seconds(5));
    if (!sent) FailBenchmark("the page never showed the QSO", &line.terminal());
    durations.add(state, *sent - start);
    line.settle();
  }
  durations.record("station_page_update");
  P95 = durations.p95();
  state.counters["median_ms"] = durations.median();
  state.counters["p95_ms"] = P95;
  state.SetLabel("target: p95 under 200 ms");
}

void RebuildOverAFullLog(benchmark::State& state) {
  const std::vector<Qso> qsos = SampleQsos(FullLogSize, 7);
  const BoundaryShapes shapes;
  const MultiplierChoice choice = DetermineHomeLocation("NV");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const ContestSummary summary = SummariseContest(qsos, choice);
    const auto parts = StationPageParts({summary, shapes, "N7XX", {}, false});
    const std::string page = StationPageDocument("N7XX", parts, "");
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["page_kB"] = static_cast<double>(bytes) / 1000;
}

// The other part of a rebuild on the loop: the whole log read in Seq order, as the page reads it.
void ReadAFullLog(benchmark::State& state) {
  TempDir dir;
  LogStore log;
  const std::vector<Qso> qsos = SampleQsos(FullLogSize, 7);
  if (!log.create(dir / "KVL.MDB") || !log.insertAll(qsos)) FailBenchmark("no log to read");
  for (auto _ : state) {
    LogStore::SeqWalk walk;
    std::size_t read = 0;
    while (!walk.atEnd()) read += log.nextInSeqOrder(walk, 500).qsos.size();
    if (read != qsos.size()) FailBenchmark("the walk missed QSOs");
  }
}

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  using namespace kvl::test;
  benchmark::Initialize(&argc, argv);
  const std::string binary = PrepareTerminalBenchmark(argv[0]);
  const int qsosEntered = ScaledIterations(100);
  const int port = FreeLoopbackPort();
  EntryLineSession line(binary, EntryLineSetup{qsosEntered},
                        "[web]\nlisten = 127.0.0.1:" + std::to_string(port) + "\n");
  benchmark::RegisterBenchmark("StationPage/update_after_a_qso",
                               [&](benchmark::State& state) { UpdateAfterAQso(state, line, port); })
      ->UseManualTime()
      ->Iterations(qsosEntered)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StationPage/read_9999_qsos", ReadAFullLog)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StationPage/draw_9999_qsos", RebuildOverAFullLog)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("The station page after a QSO: p95 %.1f ms (target: under 200 ms)\n", P95);
  return 0;
}
