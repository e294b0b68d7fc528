// Changes as the server hands them out, delivered again and out of order: a change applied
// before, or an older version of a QSO after a newer one, leaves the log as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Everything of the log a change could alter: each QSO with its identity, in rowid-free order,
// and the number of the last change applied.
std::string Snapshot(SharedPosition& position) {
  std::string all;
  kvl::Qso record;
  for (LogStore::QsoCursor at = position.log.walk(LogOrder::Seq); !at.atEnd(); position.log.next(at)) {
    record = at.qso();
    all += PositionText(record) + "-" + record.uuid + " " + RecordText(record) +
           std::to_string(record.frequencyHz.value_or(0)) + "\n";
  }
  return all + "last " + std::to_string(position.log.lastAppliedChange().value_or(-1));
}

TEST(ApplyOnce, AnOlderVersionAfterANewerOneAndTheSameChangeTwiceLeaveTheLogUnchanged) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  SharedPosition one(server.url(), 1, loop), two(server.url(), 2, loop);
  std::vector<SharedChange> arrived;  // at position 2, as the server handed them out
  two.onNews = [&](const SharedLogNews& news) {
    arrived.insert(arrived.end(), news.arrived.begin(), news.arrived.end());
  };
  ASSERT_TRUE(
      RunLoopUntil(loop, [&] { return one.state == ServerState::Connected && two.state == ServerState::Connected; }));

  kvl::Qso qso;
  qso.seq = 1;
  qso.band = BandOfText(" 20");
  qso.mode = ModeOfText("CW");
  qso.time = TimeOfText("1600");
  qso.call = "W1AW";
  qso.number = NumberOfText("0001");
  qso.location = "SCLA";
  ASSERT_TRUE(one.log.insert(qso).ok());
  one.sendWaiting();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return arrived.size() == 1 && one.log.waitingCount() == 0; }));
  LogStore::QsoCursor at = one.seekTo("W1AW");
  ASSERT_FALSE(at.atEnd());
  qso.number = NumberOfText("0002");
  ASSERT_TRUE(one.log.update(at, qso).ok());
  one.sendWaiting();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return arrived.size() == 2; }));
  const SharedChange older = arrived[0], newer = arrived[1];
  ASSERT_LT(older.number, newer.number);

  const std::string withNewer = Snapshot(two);
  ASSERT_NE(withNewer.find("0002"), std::string::npos) << withNewer;
  for (const std::vector<SharedChange>& again :
       std::vector<std::vector<SharedChange>>{{older}, {newer}, {newer, older}}) {
    ASSERT_TRUE(two.log.applyChanges(again).ok());
    EXPECT_EQ(Snapshot(two), withNewer);
  }

  // A deletion after both: neither version brings the QSO back.
  LogStore::QsoCursor gone = one.seekTo("W1AW");
  ASSERT_FALSE(gone.atEnd());
  ASSERT_TRUE(one.log.remove(gone).ok());
  one.sendWaiting();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return arrived.size() == 3; }));
  const std::string deleted = Snapshot(two);
  ASSERT_EQ(deleted.find("W1AW"), std::string::npos) << deleted;
  for (const std::vector<SharedChange>& again :
       std::vector<std::vector<SharedChange>>{{newer}, {older, newer}, {arrived[2]}, {arrived[2], newer}}) {
    ASSERT_TRUE(two.log.applyChanges(again).ok());
    EXPECT_EQ(Snapshot(two), deleted);
  }
}

}  // namespace
}  // namespace kvl::test
