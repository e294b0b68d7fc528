// The built kvl on a pseudo-terminal catching up with a station's log on a PostgreSQL server
// of the benchmark's own: 19,998 and 89,991 QSOs of other positions (9,999 each, sent as the
// positions send them) arrive while the operator types in the call field. Measured: how long
// the catch-up takes, the key echo's 99th percentile while it runs, and kvl's resident memory
// after it, beside a fresh start of kvl on the same log. KVL_BINARY names the kvl.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/qso_uuid.h"
#include "harness/program_fixture.h"
#include "support/bench_disk.h"
#include "support/entry_line_session.h"
#include "support/postgres_server.h"
#include "support/pty_session.h"
#include "support/sample_log.h"
#include "support/tcp_relay.h"
#include "sync/pg_session.h"
#include "sync/server_log.h"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int QsosPerPosition = 9999;
const std::string XtermF1 = "\x1bOP";

std::string Binary() {
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) FailBenchmark("KVL_BINARY must name the built kvl");
  return binary;
}

// Every QSO of the positions other than 1, up to `positions` of them, as each would send them.
std::int64_t LoadServer(const PostgresServer& server, int positions) {
  PgSession session;
  if (!session.connect(server.url(), Clock::now() + 5s)) FailBenchmark(session.lastFailure().message());
  if (EnsureServerSchema(session, Clock::now() + 5s).check != ServerCheck::Ready) FailBenchmark("no server tables");
  const std::vector<int> numbers = {0, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < positions; ++i) {
    std::vector<SharedChange> changes;
    for (const Qso& qso : SampleQsos(QsosPerPosition, static_cast<unsigned>(10 + i))) {
      SharedChange& change = changes.emplace_back();
      change.uuid = NewQsoUuid();
      change.position = numbers[static_cast<std::size_t>(i)];
      change.number = 1;
      change.qso = qso;
      if (changes.size() == 1000) {
        if (!SendChanges(session, changes, 5s)) FailBenchmark(session.lastFailure().message());
        changes.clear();
      }
    }
    if (!changes.empty() && !SendChanges(session, changes, 5s)) FailBenchmark(session.lastFailure().message());
  }
  const std::optional<PgRows> last = session.run("SELECT last FROM kvl_last_change", {}, Clock::now() + 5s);
  if (!last || last->rows.empty()) FailBenchmark("no change counter");
  return std::stoll(last->rows[0][0]);
}

// The last server change KVL.MDB holds, read beside the running kvl.
std::int64_t LastApplied(const std::filesystem::path& log) {
  sqlite3* db = nullptr;
  std::int64_t last = -1;
  if (sqlite3_open_v2(log.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 100);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(LastChange) FROM KVLSYNC", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      last = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return last;
}

double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// kvl in `directory`, on the entry line's call field of a 20 m CW QSO.
std::unique_ptr<PtySession> StartOnTheEntryLine(const std::filesystem::path& directory) {
  auto kvl = std::make_unique<PtySession>(Binary(), directory);
  if (!kvl->waitFor("F1=Log", 0, 60s)) FailBenchmark("no main menu", kvl.get());
  for (const std::string& field : {XtermF1, std::string("cw\r"), std::string("20\r")}) {
    kvl->type(field);
    if (!kvl->waitForQuiet(EntryLineSession::Quiet, 60s)) FailBenchmark("the terminal never went quiet", kvl.get());
  }
  return kvl;
}

// One echo in the call field while the screen keeps changing: "/" (drawn nowhere else) typed
// and timed until the terminal shows it, then rubbed out again.
double EchoMilliseconds(PtySession& kvl) {
  const std::size_t from = kvl.output().size();
  const Clock::time_point start = Clock::now();
  kvl.type("/");
  if (!kvl.waitFor("/", from, 10s)) FailBenchmark("no echo", &kvl);
  const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  kvl.type("\x7f");
  std::this_thread::sleep_for(5ms);
  return took;
}

struct Figures {
  double seconds = 0, echoP99 = 0, echoWorst = 0, memory = 0, freshMemory = 0;
  std::size_t echoes = 0;
};

Figures CatchUp(int positions) {
  PostgresServer server;
  const std::int64_t last = LoadServer(server, positions);
  TcpRelay relay(server.port());
  relay.cut();  // kvl comes to the entry line first, then the catch-up begins
  ProgramFixture files;
  files.writeSetup("N7XX", "NV");
  std::string url = server.url();
  url.replace(url.find("port=") + 5, std::to_string(server.port()).size(), std::to_string(relay.port()));
  WriteFileBytes(files.file("KVL.INI"), "[shared-log]\nurl = " + url + "\nposition = 1\n");
  {
    LogStore store;
    if (!store.create(files.file("KVL.MDB")).ok()) FailBenchmark("cannot make the log");
  }
  Figures figures;
  {
    std::unique_ptr<PtySession> kvl = StartOnTheEntryLine(files.dir.path());
    relay.heal();
    while (LastApplied(files.file("KVL.MDB")) <= 0) std::this_thread::sleep_for(1ms);
    const Clock::time_point start = Clock::now();
    std::vector<double> echoes;
    while (LastApplied(files.file("KVL.MDB")) < last) {
      echoes.push_back(EchoMilliseconds(*kvl));
      if (Clock::now() - start > 10min) FailBenchmark("the catch-up never ended", kvl.get());
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(echoes.begin(), echoes.end());
    figures.echoes = echoes.size();
    if (!echoes.empty()) {
      figures.echoP99 = echoes[std::min(echoes.size() - 1, echoes.size() * 99 / 100)];
      figures.echoWorst = echoes.back();
    }
    // What it keeps once the screen has been drawn again with the new totals.
    std::this_thread::sleep_for(2s);
    TimedEcho(*kvl, "\x7f");
    figures.memory = ResidentMegabytes(kvl->pid());
  }
  std::unique_ptr<PtySession> fresh = StartOnTheEntryLine(files.dir.path());
  std::this_thread::sleep_for(2s);
  TimedEcho(*fresh, "\x7f");
  figures.freshMemory = ResidentMegabytes(fresh->pid());
  return figures;
}

void CatchUpFromTheServer(benchmark::State& state) {
  if (const std::optional<std::string> why = PostgresServer::Unavailable()) {
    state.SkipWithError(why->c_str());
    return;
  }
  const int positions = static_cast<int>(state.range(0));
  Figures figures;
  for (auto _ : state) {
    figures = CatchUp(positions);
    state.SetIterationTime(figures.seconds);
  }
  state.counters["qsos"] = positions * QsosPerPosition;
  state.counters["catch_up_s"] = figures.seconds;
  state.counters["echo_p99_ms"] = figures.echoP99;
  state.counters["echo_worst_ms"] = figures.echoWorst;
  state.counters["echoes"] = static_cast<double>(figures.echoes);
  state.counters["rss_after_mb"] = figures.memory;
  state.counters["rss_fresh_mb"] = figures.freshMemory;
  std::printf(
      "Catch-up of %d QSOs: %.1f s, key echo p99 %.2f ms (worst %.2f ms, %zu echoes), memory after %.1f MB,"
      " a fresh start on the same log %.1f MB\n",
      positions * QsosPerPosition, figures.seconds, figures.echoP99, figures.echoWorst, figures.echoes, figures.memory,
      figures.freshMemory);
}

BENCHMARK(CatchUpFromTheServer)->Arg(2)->Arg(9)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kvl::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ::setenv("TMPDIR", kvl::test::BenchDirectory(argv[0]).c_str(), 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
