// Four positions through a weekend's faults on a real PostgreSQL server of the test's own:
// each logs 300 QSOs, edits and deletes some of its own as it goes, while the server is put
// back from a pg_dump taken midway, one position's KVL.MDB is put back from an older copy
// (that position stopped meanwhile, as an operator would), and one position's link runs
// through a relay adding 300 ms to each round trip. Each position takes the meetings at its
// connects as the program does. At the end every position, the server and a rebuild of each
// KVL.MDB hold the same QSOs, each once, with the same score, and no (position, Seq) twice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "platform/libevent_loop.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/tcp_relay.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"
#include "sync/position_meeting.h"
#include "sync/shared_log_link.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int QsosEach = 300;

// One position as the program runs it: its KVL.MDB, its link, the meeting of each connect
// taken into the log before the news after it, and the next Seq as the entry line gives it.
struct SoakPosition {
  SoakPosition(std::string url, int number, LibeventLoop& loop)
      : url(std::move(url)), number(number), loop(loop), random(static_cast<unsigned>(number)) {
    EXPECT_TRUE(log.shareAs(number).ok());
    EXPECT_TRUE(log.create(file()).ok());
    sample = SampleQsos(QsosEach, static_cast<unsigned>(number) + 10);
    connect();
  }
  fs::path file() const { return dir / "KVL.MDB"; }
  void connect() {
    met = false;
    lastSeq = std::max(log.highestSeq().value_or(0), log.storedLastSeq().value_or(0));
    link = std::make_unique<SharedLogLink>(
        url, number, log.lastAppliedChange().value_or(0), loop, [this] { take(); },
        PositionIdentity{log.logIdentity().value_or(""), log.replacedLog().value_or(""),
                         "soak-" + std::to_string(number), log.serverOfChanges().value_or(""),
                         log.lastSentQso().value_or("")});
  }
  void stop() {
    link.reset();
    log.close();
  }
  void start() {
    EXPECT_TRUE(log.open(file()).ok());
    connect();
  }
  void take() {
    SharedLogNews news = link->takeNews();
    if (news.meeting) {
      const MeetingOutcome outcome = TakeServerMeeting(log, *news.meeting);
      EXPECT_TRUE(outcome.status.ok()) << outcome.status.message();
      lastSeq = std::max(lastSeq, news.meeting->highestOwnSeq);
      startedOver += outcome.startedOver ? 1 : 0;
      met = true;
      // Every QSO of this position goes to the server again at once, as the program sends them.
      if (outcome.startedOver) send();
    }
    EXPECT_TRUE(log.markSent(news.sent).ok());
    if (!news.arrived.empty() || news.readThrough > 0) {
      EXPECT_TRUE(log.applyChanges(news.arrived, news.readThrough).ok());
    }
    reason = news.reason;
  }
  void send() { link->send(log.waitingChanges().value_or(std::vector<SharedChange>{})); }

  // One QSO logged, and now and then one of this position's own edited or deleted.
  void work(int step) {
    kvl::Qso qso = sample[static_cast<std::size_t>(step)];
    qso.seq = ++lastSeq;
    const Status inserted = log.insert(qso);
    ASSERT_TRUE(inserted.ok()) << "position " << number << ": " << inserted.message();
    live[lastSeq] = qso;
    if (step % 5 == 4) edit();
    if (step % 8 == 7) erase();
    send();
  }
  int anyLiveSeq() {
    auto chosen = live.begin();
    std::advance(chosen, static_cast<long>(random() % live.size()));
    return chosen->first;
  }
  // The Seq index holds every position's QSOs: this position's own is found among them.
  LogStore::QsoCursor seekTo(int seq) {
    LogStore::QsoCursor at = log.walk(LogOrder::Seq);
    for (; !at.atEnd(); log.next(at)) {
      const kvl::Qso& record = at.qso();
      if (SeqText(record.seq) == SeqText(seq) && PositionText(record) == std::to_string(number)) break;
    }
    return at;
  }
  void edit() {
    const int seq = anyLiveSeq();
    LogStore::QsoCursor at = seekTo(seq);
    ASSERT_FALSE(at.atEnd());
    kvl::Qso record = at.qso();
    record.band = record.band == Band::B20 ? Band::B40 : Band::B20;
    record.mode = record.mode == Mode::Cw ? Mode::Phone : Mode::Cw;
    const Status updated = log.update(at, record);
    ASSERT_TRUE(updated.ok()) << "position " << number << ": " << updated.message();
    live[seq] = record;
  }
  void erase() {
    const int seq = anyLiveSeq();
    LogStore::QsoCursor at = seekTo(seq);
    ASSERT_FALSE(at.atEnd());
    const Status deleted = log.remove(at);
    ASSERT_TRUE(deleted.ok()) << "position " << number << ": " << deleted.message();
    live.erase(seq);
  }
  static std::string SeqText(int seq) {
    std::string text = std::to_string(seq);
    return std::string(4 - text.size(), '0') + text;
  }

  std::string url;
  int number;
  LibeventLoop& loop;
  std::mt19937 random;
  TempDir dir;
  LogStore log;
  std::vector<kvl::Qso> sample;
  std::unique_ptr<SharedLogLink> link;
  int lastSeq = 0;
  bool met = false;
  int startedOver = 0;
  std::string reason;
  std::map<int, kvl::Qso> live;  // this position's QSOs as the operator left them
};

// A QSO as every position must hold it: who logged it under which number, and what it says.
std::string Described(const kvl::Qso& qso) {
  return PositionText(qso) + "-" + SeqText(qso.seq) + " " + std::string(BandText(qso.band)) + " " +
         std::string(ModeText(qso.mode)) + " " + qso.call + " " + qso.location;
}

std::multiset<std::string> QsosOf(LogStore& log) {
  std::multiset<std::string> qsos;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    qsos.insert(Described(record));
  }
  return qsos;
}

std::multiset<std::string> Expected(const std::vector<std::unique_ptr<SoakPosition>>& positions) {
  std::multiset<std::string> qsos;
  for (const auto& position : positions) {
    for (const auto& [seq, qso] : position->live) {
      kvl::Qso held = qso;
      held.position = position->number;
      qsos.insert(Described(held));
    }
  }
  return qsos;
}

// The server's QSOs not deleted, in the same words.
std::multiset<std::string> QsosOnServer(const PostgresServer& server) {
  std::multiset<std::string> qsos;
  PgSession session;
  if (!session.connect(server.url(), std::chrono::steady_clock::now() + 5s)) return qsos;
  std::optional<PgRows> rows = session.run(
      "SELECT position::text || '-' || seq || ' ' || band || ' ' || mode || ' ' || rtrim(callsign) || ' ' ||"
      " rtrim(multiplier) FROM kvl_qsos WHERE NOT deleted",
      {}, std::chrono::steady_clock::now() + 10s);
  if (!rows) return qsos;
  for (const std::vector<std::string>& row : rows->rows) qsos.insert(row[0]);
  return qsos;
}

// The score a start of the program counts from the file alone.
std::vector<double> RebuiltScore(const fs::path& file) {
  LogStore log;
  EXPECT_TRUE(log.open(file).ok());
  const MultiplierChoice choice = DetermineHomeLocation("CA");
  ContestTotals totals;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    ++totals.QsoCount;
    totals.CountQso(ModeIndex(record.mode), BandIndex(record.band), record.location, choice);
  }
  totals.ComputeScore();
  return {static_cast<double>(totals.QsoCount), totals.Score};
}

bool RunUntil(LibeventLoop& loop, const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.runOnce(20ms);
  }
  return true;
}

class StationWeekendSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
    server = std::make_unique<PostgresServer>();
    relay = std::make_unique<TcpRelay>(server->port());
    for (int number = 1; number <= 4; ++number) {
      std::string url = server->url();
      if (number == SlowPosition) {
        url.replace(url.find("port=") + 5, std::to_string(server->port()).size(), std::to_string(relay->port()));
      }
      positions.push_back(std::make_unique<SoakPosition>(url, number, loop));
    }
  }
  // Steps [from, to) at every position, the loop turning between them as the operators type.
  void work(int from, int to) {
    for (int step = from; step < to; ++step) {
      for (auto& position : positions) {
        if (position->log.isOpen()) position->work(step);
      }
      loop.runOnce(1ms);
    }
  }
  // Every position holds what every operator left, nothing waits, and the server agrees.
  bool settled() {
    const std::multiset<std::string> expected = Expected(positions);
    for (auto& position : positions) {
      if (!position->log.isOpen() || position->log.waitingCount() != 0 || QsosOf(position->log) != expected) {
        return false;
      }
    }
    return QsosOnServer(*server) == expected;
  }
  std::string state() {
    std::string told = "expected " + std::to_string(Expected(positions).size()) + ", server " +
                       std::to_string(QsosOnServer(*server).size());
    for (auto& position : positions) {
      told += "; position " + std::to_string(position->number) + ": " +
              std::to_string(position->log.recordCount().value_or(-1)) + " held, " +
              std::to_string(position->log.waitingCount().value_or(-1)) + " waiting, " +
              std::to_string(position->startedOver) + " start-overs " + position->reason;
    }
    const std::multiset<std::string> expected = Expected(positions), held = QsosOnServer(*server);
    for (const std::string& qso : expected) {
      if (!held.contains(qso)) told += "\n  missing on the server: " + qso;
    }
    for (const std::string& qso : held) {
      if (!expected.contains(qso)) told += "\n  not expected on the server: " + qso;
    }
    return told;
  }

  static constexpr int SlowPosition = 4, RestoredPosition = 2;
  std::unique_ptr<PostgresServer> server;
  std::unique_ptr<TcpRelay> relay;
  LibeventLoop loop;
  std::vector<std::unique_ptr<SoakPosition>> positions;
};

TEST_F(StationWeekendSoak, EveryPositionTheServerAndEachRebuiltLogEndEqualThroughEveryFault) {
  ASSERT_TRUE(RunUntil(
      loop, [&] { return positions.back()->met; }, 30s))
      << state();
  SoakPosition& restored = *positions[RestoredPosition - 1];
  work(0, 100);
  ASSERT_TRUE(RunUntil(
      loop, [&] { return settled(); }, 30s))
      << state();
  server->dump("midway.dump");
  // The older copy, taken with the position stopped.
  restored.stop();
  fs::copy_file(restored.file(), restored.dir / "OLDER.MDB");
  restored.start();

  relay->delay(150ms);
  work(100, 150);
  relay->delay(0ms);
  work(150, 200);
  ASSERT_TRUE(RunUntil(
      loop, [&] { return settled(); }, 30s))
      << state();

  server->restore("midway.dump");
  work(200, 250);
  ASSERT_TRUE(RunUntil(
      loop, [&] { return settled(); }, 30s))
      << "after the server was put back: " << state();

  restored.stop();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(restored.file().string() + suffix);
  fs::rename(restored.dir / "OLDER.MDB", restored.file());
  restored.start();
  ASSERT_TRUE(RunUntil(
      loop, [&] { return restored.met; }, 30s))
      << state();
  work(250, QsosEach);
  ASSERT_TRUE(RunUntil(
      loop, [&] { return settled(); }, 30s))
      << "after the older KVL.MDB: " << state();

  const std::multiset<std::string> expected = Expected(positions);
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), expected.size());
  std::set<std::string> numbers;
  for (const std::string& qso : expected) numbers.insert(qso.substr(0, qso.find(' ')));
  EXPECT_EQ(numbers.size(), expected.size()) << "no (position, Seq) twice";
  EXPECT_GT(expected.size(), 4u * QsosEach * 3 / 4);
  EXPECT_GE(positions[0]->startedOver, 1) << "the server put back was found";
  std::vector<std::vector<double>> scores;
  for (auto& position : positions) {
    position->stop();
    scores.push_back(RebuiltScore(position->file()));
    EXPECT_EQ(scores.back(), scores.front()) << "position " << position->number;
  }
  EXPECT_EQ(scores.front().front(), static_cast<double>(expected.size()));
}

}  // namespace
}  // namespace kvl::test
