// A shared log's tables made before the server kept where each QSO was made from: the next
// position to meet them adds the two columns, empty, and every position's places reach the
// others.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/qso_text.h"
#include "support/postgres_server.h"
#include "sync/pg_session.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

kvl::Qso MadeFrom(const std::string& call, StationPlace place) {
  kvl::Qso qso;
  qso.seq = 1;
  qso.band = BandOfText(" 20");
  qso.mode = ModeOfText("CW");
  qso.time = TimeOfText("1600");
  qso.call = call;
  qso.madeFrom = place;
  return qso;
}

TEST(ServerPlaceColumns, TablesWithoutThemGetThemAndThePlacesReachEveryPosition) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  {
    SharedPosition maker(server.url(), 0, loop);
    ASSERT_TRUE(RunLoopUntil(loop, [&] { return maker.state == ServerState::Connected; })) << maker.reason;
    ASSERT_TRUE(maker.log.insert(MadeFrom("W1AW", StationPlace{37'400'000, -122'100'000})).ok());
    maker.sendWaiting();
    ASSERT_TRUE(
        RunLoopUntil(loop, [&] { return maker.log.waitingChanges().value_or(std::vector<SharedChange>{1}).empty(); }));
  }
  // The tables as a KVL before the places made them.
  PgSession session;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  ASSERT_TRUE(session.connect(server.url(), deadline));
  ASSERT_TRUE(session.run("ALTER TABLE kvl_qsos DROP COLUMN mylat, DROP COLUMN mylon", {}, deadline))
      << session.lastFailure().message();

  SharedPosition one(server.url(), 1, loop);
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return one.state == ServerState::Connected; })) << one.reason;
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return one.find("W1AW").has_value(); }));
  EXPECT_EQ(one.find("W1AW")->madeFrom, std::nullopt) << "stored before the server kept places";
  const kvl::Qso fromTheLine = MadeFrom("K6XYZ", StationPlace{37'450'000, -122'160'000});
  ASSERT_TRUE(one.log.insert(fromTheLine).ok());
  one.sendWaiting();

  SharedPosition two(server.url(), 2, loop);
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return two.state == ServerState::Connected; })) << two.reason;
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return two.find("K6XYZ").has_value(); }));
  EXPECT_EQ(two.find("K6XYZ")->madeFrom, fromTheLine.madeFrom);
}

}  // namespace
}  // namespace kvl::test
