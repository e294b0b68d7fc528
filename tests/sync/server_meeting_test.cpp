// Positions meeting a server that is not the one they remember, and a position that is not
// the one the server remembers, on a real PostgreSQL server of the test's own: a server
// whose tables were dropped, one put back from an older copy, one carrying a change numbered
// far ahead; a KVL.MDB put back from an older copy; a position number given to two computers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "platform/libevent_loop.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"
#include "sync/position_meeting.h"
#include "sync/server_identity.h"
#include "sync/shared_log_link.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One position as the program runs it: its KVL.MDB, its link, and what the link told.
struct Position {
  Position(const PostgresServer& server, int number, LibeventLoop& loop, std::string host = "pc-test")
      : server(server), number(number), loop(loop), host(std::move(host)) {
    EXPECT_TRUE(log.shareAs(number).ok());
    EXPECT_TRUE(log.create(dir / "KVL.MDB").ok());
    connect();
  }
  // As a start of the program: the link from what KVL.MDB holds.
  void connect() {
    link = std::make_unique<SharedLogLink>(
        server.url(), number, log.lastAppliedChange().value_or(0), loop, [this] { take(); },
        PositionIdentity{log.logIdentity().value_or(""), log.replacedLog().value_or(""), host,
                         log.serverOfChanges().value_or(""), log.lastSentQso().value_or("")});
  }
  void stop() {
    link.reset();
    log.close();
  }
  void reopen() {
    EXPECT_TRUE(log.open(dir / "KVL.MDB").ok());
    connect();
  }
  void take() {
    SharedLogNews news = link->takeNews();
    if (news.meeting) {
      const MeetingOutcome outcome = TakeServerMeeting(log, *news.meeting);
      EXPECT_TRUE(outcome.status.ok()) << outcome.status.message();
      startedOver += outcome.startedOver ? 1 : 0;
      takenBack += outcome.takenBack;
      meetings.push_back(*news.meeting);
    }
    EXPECT_TRUE(log.markSent(news.sent).ok());
    if (!news.arrived.empty()) {
      EXPECT_TRUE(log.applyChanges(news.arrived).ok());
    }
    state = news.state;
    reason = news.reason;
    positions = news.positions;
    refusedHost = news.refusedHost;
  }
  // Five QSOs numbered from `from`, calls of their own at each position.
  void log5(int from) {
    const std::vector<kvl::Qso> sample = SampleQsos(from + 4, static_cast<unsigned>(number));
    for (int seq = from; seq < from + 5; ++seq) ASSERT_TRUE(log.insert(sample[static_cast<std::size_t>(seq - 1)]).ok());
    send();
  }
  void send() {
    if (link) link->send(log.waitingChanges().value_or(std::vector<SharedChange>{}));
  }

  const PostgresServer& server;
  const int number;
  LibeventLoop& loop;
  const std::string host;
  TempDir dir;
  LogStore log;
  std::unique_ptr<SharedLogLink> link;
  ServerState state = ServerState::Connecting;
  std::string reason, refusedHost;
  std::vector<PositionHolder> positions;
  std::vector<ServerMeeting> meetings;
  int startedOver = 0, takenBack = 0;
};

bool RunUntil(LibeventLoop& loop, const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.runOnce(50ms);
  }
  return true;
}

std::multiset<std::string> QsosOf(LogStore& log) {
  std::multiset<std::string> qsos;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    qsos.insert(PositionText(record) + "-" + SeqText(record.seq) + " " + record.uuid + " " + RecordText(record));
  }
  return qsos;
}

// SQL run on the server as its owner, as an administrator at the server would.
void OnServer(const PostgresServer& server, const std::string& sql) {
  PgSession session;
  ASSERT_TRUE(session.connect(server.url(), std::chrono::steady_clock::now() + 5s)) << session.lastFailure().message();
  ASSERT_TRUE(session.run(sql.c_str(), {}, std::chrono::steady_clock::now() + 10s))
      << sql << ": " << session.lastFailure().message();
}

int LiveOnServer(const PostgresServer& server) {
  PgSession session;
  if (!session.connect(server.url(), std::chrono::steady_clock::now() + 5s)) return -1;
  const std::optional<PgRows> rows =
      session.run("SELECT count(*) FROM kvl_qsos WHERE NOT deleted", {}, std::chrono::steady_clock::now() + 5s);
  return rows ? std::stoi(rows->rows[0][0]) : -1;
}

// Every position's log holds `count` QSOs and nothing waits to be sent.
bool Settled(std::vector<std::unique_ptr<Position>>& positions, int count) {
  for (auto& position : positions) position->send();
  for (auto& position : positions) {
    if (position->log.recordCount() != count || position->log.waitingCount() != 0) return false;
  }
  return true;
}

class ServerMeetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
    server = std::make_unique<PostgresServer>();
  }
  std::unique_ptr<PostgresServer> server;
  LibeventLoop loop;
};

struct ServerFault {
  const char* name;
  std::string sql;  // run on the server once every position has 10 QSOs
};

// Each fault leaves the server's counter below what the positions have applied; the positions
// go on logging through it and must end with every QSO, each once.
TEST_F(ServerMeetingTest, AServerThatIsNotTheOneThePositionsRememberIsSynchronisedAgainAndLosesNothing) {
  const std::vector<ServerFault> faults = {
      {"tables dropped and made again by KVL", "DROP TABLE kvl_qsos, kvl_last_change, kvl_log_version"},
      {"a new server log", "DROP TABLE kvl_qsos, kvl_last_change, kvl_log_version, kvl_log_identity, kvl_positions"},
      {"put back from a copy taken after four changes",
       "WITH gone AS (DELETE FROM kvl_qsos WHERE change > 4) UPDATE kvl_last_change SET last = 4"},
      {"a change numbered far ahead",
       "INSERT INTO kvl_qsos SELECT gen_random_uuid(), 3, 1000000000000, false, '0001', band, mode, gmt, 'K3FAR',"
       " number, multiplier, newmult, freq, sentloc, qsodate FROM kvl_qsos LIMIT 1"},
  };
  for (const ServerFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    server = std::make_unique<PostgresServer>();
    std::vector<std::unique_ptr<Position>> positions;
    for (int number = 1; number <= 2; ++number) positions.push_back(std::make_unique<Position>(*server, number, loop));
    for (auto& position : positions) position->log5(1);
    ASSERT_TRUE(RunUntil(loop, [&] { return Settled(positions, 10); }));

    OnServer(*server, fault.sql);
    const int extra = std::string(fault.name) == "a change numbered far ahead" ? 1 : 0;
    ASSERT_TRUE(RunUntil(loop, [&] { return Settled(positions, 10 + extra); }));
    // Through the fault: one position notices at its heartbeat, the other at a restart.
    for (auto& position : positions) position->log5(6);
    positions[1]->stop();
    positions[1]->reopen();
    ASSERT_TRUE(RunUntil(
        loop, [&] { return Settled(positions, 20 + extra); }, 60s))
        << positions[0]->log.recordCount().value_or(-1) << " / " << positions[1]->log.recordCount().value_or(-1)
        << " started over " << positions[0]->startedOver << " / " << positions[1]->startedOver << " meetings "
        << positions[0]->meetings.size() << " / " << positions[1]->meetings.size() << " waiting "
        << positions[0]->log.waitingCount().value_or(-1) << " / " << positions[1]->log.waitingCount().value_or(-1)
        << " " << positions[0]->reason << " / " << positions[1]->reason;
    for (auto& position : positions) position->log5(11);
    ASSERT_TRUE(RunUntil(loop, [&] { return Settled(positions, 30 + extra) && LiveOnServer(*server) == 30 + extra; }));

    const std::multiset<std::string> first = QsosOf(positions[0]->log);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size()) << "no QSO twice";
    EXPECT_EQ(QsosOf(positions[1]->log), first);
    EXPECT_GE(positions[0]->startedOver + positions[1]->startedOver, 1) << "told that the server's log is another";
    for (auto& position : positions) {
      EXPECT_EQ(position->log.highestSeq(), 15);
    }
  }
}

// A KVL.MDB put back from a copy taken after five QSOs, when the position had logged eight
// and deleted its eighth: the three come back... but the deleted one stays deleted, and the
// next number follows the eighth.
TEST_F(ServerMeetingTest, AKvlMdbPutBackFromAnOlderCopyTakesBackItsLaterQsosAndNumbersOnAfterThem) {
  Position one(*server, 1, loop);
  one.log5(1);
  ASSERT_TRUE(RunUntil(loop, [&] { return one.log.waitingCount() == 0 && LiveOnServer(*server) == 5; }));
  one.stop();
  // The copy, as the backup keeps it.
  fs::copy_file(one.dir / "KVL.MDB", one.dir / "OLDER.MDB");
  one.reopen();
  one.log5(6);
  ASSERT_TRUE(RunUntil(loop, [&] { return one.log.waitingCount() == 0 && LiveOnServer(*server) == 10; }));
  LogStore::QsoCursor tenth = one.log.walk(LogOrder::Seq, {"0010"});
  ASSERT_TRUE(one.log.remove(tenth).ok());
  // A deletion reaches the server at the next start here.
  one.stop();
  one.reopen();
  one.send();
  ASSERT_TRUE(RunUntil(loop, [&] { return one.log.waitingCount() == 0 && LiveOnServer(*server) == 9; }));
  one.stop();
  fs::rename(one.dir / "OLDER.MDB", one.dir / "KVL.MDB");

  one.reopen();
  ASSERT_TRUE(RunUntil(loop, [&] { return one.log.recordCount() == 9; }));
  EXPECT_EQ(one.takenBack, 4);
  EXPECT_GE(one.log.storedLastSeq(), 10) << "the next Seq follows the highest the server holds, deleted or not";
  std::set<std::string> seqs;
  kvl::Qso record;
  for (LogStore::QsoCursor at = one.log.walk(LogOrder::Seq); !at.atEnd(); one.log.next(at)) {
    record = at.qso();
    seqs.insert(SeqText(record.seq));
  }
  EXPECT_EQ(seqs.size(), 9u);
  EXPECT_EQ(seqs.count("0010"), 0u) << "a QSO deleted after the copy stays deleted";
}

// Two computers set up as position 2: the second is refused and named at both; once the first
// has been silent for half an hour the second may take the position over, and the first,
// back, is refused.
TEST_F(ServerMeetingTest, APositionHeldByAnotherComputerIsRefusedAtBothUntilItHasBeenSilentHalfAnHour) {
  Position first(*server, 2, loop, "shack-a");
  ASSERT_TRUE(RunUntil(loop, [&] { return first.state == ServerState::Connected; })) << first.reason;
  Position second(*server, 2, loop, "shack-b");
  ASSERT_TRUE(RunUntil(loop, [&] { return second.state == ServerState::Refused; })) << second.reason;
  EXPECT_NE(second.reason.find("shack-a"), std::string::npos) << second.reason;
  ASSERT_TRUE(RunUntil(
      loop, [&] { return first.refusedHost == "shack-b"; }, 15s))
      << "the holder is told too";
  EXPECT_EQ(first.state, ServerState::Connected);
  ASSERT_FALSE(first.positions.empty());
  EXPECT_EQ(first.positions[0].host, "shack-a");
  EXPECT_EQ(first.positions[0].position, 2);

  OnServer(*server, "UPDATE kvl_positions SET heard = now() - interval '31 minutes'");
  second.stop();
  second.reopen();
  ASSERT_TRUE(RunUntil(loop, [&] { return second.state == ServerState::Connected; })) << second.reason;
  ASSERT_FALSE(second.meetings.empty());
  EXPECT_EQ(second.meetings.back().claim.outcome, ClaimOutcome::TakenOver);
  EXPECT_EQ(second.meetings.back().claim.other.host, "shack-a");
  ASSERT_TRUE(RunUntil(
      loop, [&] { return first.state == ServerState::Refused; }, 15s));
  EXPECT_NE(first.reason.find("shack-b"), std::string::npos) << first.reason;
}

// F5 at a shared position: the new log, with an identity of its own, holds the position the
// old one held, is refilled with its QSOs and numbers on after them.
TEST_F(ServerMeetingTest, ALogMadeAfreshAtASharedPositionTakesOverItsNumberAndIsRefilled) {
  Position old(*server, 3, loop);
  old.log5(1);
  ASSERT_TRUE(RunUntil(loop, [&] { return old.log.waitingCount() == 0 && LiveOnServer(*server) == 5; }));
  const std::string replaced = old.log.logIdentity().value_or("");
  old.stop();
  fs::remove(old.dir / "KVL.MDB");
  ASSERT_TRUE(old.log.create(old.dir / "KVL.MDB").ok());
  EXPECT_NE(old.log.logIdentity(), replaced);
  ASSERT_TRUE(old.log.rememberReplacedLog(replaced).ok());
  old.connect();
  ASSERT_TRUE(RunUntil(loop, [&] { return old.log.recordCount() == 5 && old.state == ServerState::Connected; }))
      << old.reason;
  EXPECT_GE(old.log.storedLastSeq(), 5);
}

// F5 NEW at position 1: the station's log starts afresh; position 2 stops sharing its old
// log and says so, and follows with a new KVL.MDB (F5 there).
TEST_F(ServerMeetingTest, AStationLogStartedAfreshIsFollowedByEveryPositionWithANewLogOnly) {
  Position one(*server, 1, loop), two(*server, 2, loop);
  one.log5(1);
  two.log5(1);
  ASSERT_TRUE(RunUntil(loop, [&] { return one.log.recordCount() == 10 && two.log.recordCount() == 10; }));

  const auto renew = [&](Position& position, const std::string& fresh) {
    const std::string replaced = position.log.logIdentity().value_or("");
    position.stop();
    fs::rename(position.dir / "KVL.MDB", position.dir / "KVL.MDB.1");
    ASSERT_TRUE(position.log.create(position.dir / "KVL.MDB").ok());
    ASSERT_TRUE(position.log.rememberReplacedLog(replaced).ok());
    if (!fresh.empty()) {
      ASSERT_TRUE(position.log.rememberServer(fresh).ok());
    }
    position.connect();
  };
  std::string fresh;
  {
    PgSession session;
    ASSERT_TRUE(session.connect(server->url(), std::chrono::steady_clock::now() + 5s));
    fresh = StartServerLogAfresh(session, std::chrono::steady_clock::now() + 5s).value_or("");
  }
  ASSERT_FALSE(fresh.empty());
  renew(one, fresh);
  ASSERT_TRUE(RunUntil(
      loop, [&] { return two.state == ServerState::Refused; }, 20s))
      << two.reason;
  EXPECT_NE(two.reason.find("started afresh"), std::string::npos) << two.reason;
  EXPECT_EQ(LiveOnServer(*server), 0) << "the old log's QSOs stay out of the new one";

  renew(two, "");
  one.log5(1);
  ASSERT_TRUE(RunUntil(loop, [&] {
    return two.log.recordCount() == 5 && LiveOnServer(*server) == 5 && two.state == ServerState::Connected;
  })) << two.reason;
  EXPECT_EQ(one.log.recordCount(), 5);
}

// A KVL.MDB logged as position 2 started as position 6 keeps its QSOs its own, and says so.
TEST(PositionOfLog, ALogStartedAsAnotherPositionKeepsItsOwnAndItsQsosEditable) {
  TempDir dir;
  {
    LogStore log;
    ASSERT_TRUE(log.shareAs(2).ok());
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    ASSERT_TRUE(log.insertAll(SampleQsos(2, 1)).ok());
  }
  LogStore log;
  ASSERT_TRUE(log.shareAs(6).ok());
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(log.positionOfLog(), 2);
  LogStore::QsoCursor at = log.walk(LogOrder::Seq);
  ASSERT_FALSE(at.atEnd());
  kvl::Qso first = at.qso();
  EXPECT_EQ(first.position, 2);
  EXPECT_TRUE(log.isOwnQso(first));
  first.call = "W1AW";
  EXPECT_TRUE(log.update(at, first).ok());
  EXPECT_EQ(log.highestSeq(), 2);
  log.close();

  TempDir emptyDir;
  {
    LogStore empty;
    ASSERT_TRUE(empty.shareAs(2).ok());
    ASSERT_TRUE(empty.create(emptyDir / "KVL.MDB").ok());
  }
  LogStore renumbered;
  ASSERT_TRUE(renumbered.shareAs(6).ok());
  ASSERT_TRUE(renumbered.open(emptyDir / "KVL.MDB").ok());
  EXPECT_EQ(renumbered.positionOfLog(), 6) << "a log that logged nothing yet takes the number KVL.INI names";
}

TEST(ClockDifference, IsToldFromAMinuteApartEitherWayAroundMidnight) {
  const std::int64_t day = 20000LL * 86400;
  struct Case {
    int stamp;
    std::int64_t server;
    std::string told;
  };
  const std::vector<Case> cases = {
      {13 * 3600 + 58 * 60, day + 14 * 3600 + 58 * 60, "This position stamps 1358; the server's UTC is 1458"},
      {14 * 3600 + 58 * 60 + 30, day + 14 * 3600 + 59 * 60 + 10, ""},
      {14 * 3600, day + 14 * 3600 + 60, "This position stamps 1400; the server's UTC is 1401"},
      {23 * 3600 + 59 * 60 + 50, day + 86400 + 20, ""},
      {10, day + 23 * 3600 + 58 * 60, "This position stamps 0000; the server's UTC is 2358"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockDifference(c.stamp, c.server), c.told) << c.stamp;
}

// A contest directory copied to a second computer, KVL.MDB included: both logs have one
// identity, and only the computers tell them apart. The copy is refused while the first is heard.
TEST_F(ServerMeetingTest, ACopyOfAPositionsLogOnAnotherComputerIsRefusedWhileTheFirstIsHeard) {
  Position first(*server, 2, loop, "shack-a");
  ASSERT_TRUE(RunUntil(loop, [&] { return first.state == ServerState::Connected; })) << first.reason;
  Position copy(*server, 2, loop, "shack-b");
  ASSERT_TRUE(RunUntil(loop, [&] { return copy.state == ServerState::Refused; })) << copy.reason;
  copy.stop();
  first.stop();
  fs::copy_file(first.dir / "KVL.MDB", copy.dir / "KVL.MDB", fs::copy_options::overwrite_existing);
  first.reopen();
  ASSERT_TRUE(RunUntil(loop, [&] { return first.state == ServerState::Connected; })) << first.reason;
  copy.reopen();
  copy.state = ServerState::Connecting;
  ASSERT_TRUE(
      RunUntil(loop, [&] { return copy.state == ServerState::Refused || copy.state == ServerState::Connected; }));
  EXPECT_EQ(copy.state, ServerState::Refused);
  EXPECT_NE(copy.reason.find("shack-a"), std::string::npos) << copy.reason;
  // The first keeps the position: its heartbeat still finds it held.
  loop.runOnce(50ms);
  EXPECT_EQ(first.state, ServerState::Connected) << first.reason;
}

TEST_F(ServerMeetingTest, TheServersClockIsReadAtTheConnect) {
  Position one(*server, 1, loop);
  ASSERT_TRUE(RunUntil(loop, [&] { return !one.meetings.empty(); }));
  EXPECT_NEAR(static_cast<double>(one.meetings[0].serverUtc), static_cast<double>(std::time(nullptr)), 5);
}

}  // namespace
}  // namespace kvl::test
