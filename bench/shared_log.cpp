// A QSO stored at one position of a shared log to the dupe check of another, on a PostgreSQL
// server of the benchmark's own on loopback: the store, the hand-over to the link, the send,
// the notification, the read, the apply in KVL.MDB and the dupe check that finds it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "platform/libevent_loop.h"
#include "rules/dupe_rule.h"
#include "station/logged_station.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "sync/shared_log_link.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;

// One operating position: its own log in its own directory, and the link that carries its changes.
// The link's callback holds this object's address, so a Position must stay where it was built.
// Members are destroyed in reverse order, so the link goes before the log that take() writes to.
struct Position {
  Position(const PostgresServer& server, int number, LibeventLoop& loop) {
    if (!log.shareAs(number).ok() || !log.create(dir / "KVL.MDB").ok()) std::abort();
    // take() dereferences link, which is null until make_unique returns, so the callback must not
    // run before then.
    link = std::make_unique<SharedLogLink>(server.url(), number, 0, loop, [this] { take(); });
  }
  void take() {
    SharedLogNews news = link->takeNews();
    (void)log.markSent(news.sent);
    if (!news.arrived.empty() && !log.applyChanges(news.arrived).ok()) std::abort();
    state = news.state;
  }
  TempDir dir;
  LogStore log;
  std::unique_ptr<SharedLogLink> link;
  ServerState state = ServerState::Connecting;
};

// The sequence number goes into the call (12 gives K12AB), so no earlier QSO of the run can pass
// as the dupe.
kvl::Qso Qso(int seq) {
  kvl::Qso qso;
  qso.seq = seq;
  qso.band = Band::B20;
  qso.mode = Mode::Cw;
  qso.time = 1600;
  qso.call = "K" + std::to_string(seq) + "AB";
  qso.number = 1;
  qso.location = "SCLA";
  return qso;
}

// Reads the log anew at each call, so the answer turns true only once take() has applied the
// arrived QSO.
bool FoundAsDupe(LogStore& log, const kvl::Qso& qso) {
  return CheckDupe(ReadLoggedStation(log, qso.call, 1), qso.call, ModeText(qso.mode), BandText(qso.band)).dupe;
}

void QsoToTheOtherPositionsDupeCheck(benchmark::State& state) {
  if (PostgresServer::Unavailable()) {
    state.SkipWithError(PostgresServer::Unavailable()->c_str());
    return;
  }
  PostgresServer server;
  LibeventLoop loop;
  Position one(server, 1, loop), two(server, 2, loop);
  // Connecting is kept out of the first sample. Both positions share this loop, so running it
  // serves both links.
  while (one.state != ServerState::Connected || two.state != ServerState::Connected) {
    loop.runOnce(std::chrono::milliseconds(50));
  }
  std::vector<double> milliseconds;
  int seq = 0;
  for (auto _ : state) {
    const kvl::Qso qso = Qso(++seq);
    // The clock starts before the insert, so the local store counts too.
    const auto start = Clock::now();
    if (!one.log.insert(qso).ok()) std::abort();
    one.link->send(*one.log.waitingChanges());
    while (!FoundAsDupe(two.log, qso)) loop.runOnce(std::chrono::milliseconds(100));
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    milliseconds.push_back(took.count() * 1000);
  }
  // Sorting puts the worst last; of 200 samples the median is the one at index 100.
  std::sort(milliseconds.begin(), milliseconds.end());
  state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
  state.counters["worst_ms"] = milliseconds.back();
}

BENCHMARK(QsoToTheOtherPositionsDupeCheck)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvl::test

BENCHMARK_MAIN();
