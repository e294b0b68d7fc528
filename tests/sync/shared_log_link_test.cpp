// Two positions' links on a real PostgreSQL server of the test's own: a change sent at one
// arrives at the other, once, also when the server was down while it was made; tables of
// those names that are not a KVL log are left alone.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/qso_uuid.h"
#include "platform/libevent_loop.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/tcp_relay.h"
#include "sync/pg_session.h"
#include "sync/shared_log_link.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

SharedChange Logged(int position, const std::string& call) {
  SharedChange change;
  change.uuid = NewQsoUuid();
  change.position = position;
  change.number = 1;
  kvl::Qso q;
  q.seq = 1;
  q.band = BandOfText(" 20");
  q.mode = ModeOfText("CW");
  q.time = TimeOfText("1600");
  q.call = call;
  q.number = NumberOfText("0001");
  q.location = "SCLA";
  q.newMultiplier = true;
  q.position = position;
  q.uuid = change.uuid;
  change.qso = q;
  return change;
}

// One position: its link and everything it was told.
struct Position {
  Position(const std::string& url, int number, LibeventLoop& loop) : link(url, number, 0, loop, [this] { take(); }) {}
  Position(PostgresServer& server, int number, LibeventLoop& loop) : Position(server.url(), number, loop) {}
  void take() {
    SharedLogNews news = link.takeNews();
    for (SharedChange& change : news.arrived) arrived.push_back(std::move(change));
    for (SharedChange& change : news.sent) sent.push_back(std::move(change));
    state = news.state;
    reason = news.reason;
  }
  SharedLogLink link;
  std::vector<SharedChange> arrived, sent;
  ServerState state = ServerState::Connecting;
  std::string reason;
};

bool RunUntil(LibeventLoop& loop, const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.runOnce(50ms);
  }
  return true;
}

int CountOf(const std::vector<SharedChange>& changes, const std::string& uuid) {
  int count = 0;
  for (const SharedChange& change : changes) count += change.uuid == uuid ? 1 : 0;
  return count;
}

class SharedLogLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
    server = std::make_unique<PostgresServer>();
  }
  std::unique_ptr<PostgresServer> server;
  LibeventLoop loop;
};

TEST_F(SharedLogLinkTest, AChangeSentAtOnePositionArrivesAtTheOtherOnceAlsoAfterAnOutage) {
  Position one(*server, 1, loop), two(*server, 2, loop);
  ASSERT_TRUE(
      RunUntil(loop, [&] { return one.state == ServerState::Connected && two.state == ServerState::Connected; }))
      << one.reason << " / " << two.reason;
  const SharedChange first = Logged(1, "W1AW");
  one.link.send({first});
  ASSERT_TRUE(RunUntil(loop, [&] { return CountOf(two.arrived, first.uuid) > 0; }));
  ASSERT_TRUE(RunUntil(loop, [&] { return CountOf(one.sent, first.uuid) > 0; }));
  ASSERT_TRUE(two.arrived.back().qso);
  EXPECT_EQ(RecordText(*two.arrived.back().qso), RecordText(*first.qso));

  server->stop();
  ASSERT_TRUE(RunUntil(loop, [&] { return one.state == ServerState::Unreachable; }));
  const SharedChange meanwhile = Logged(1, "K6ABC");
  one.link.send({meanwhile});
  server->start();
  ASSERT_TRUE(RunUntil(
      loop, [&] { return CountOf(two.arrived, meanwhile.uuid) > 0; }, 20s));
  ASSERT_TRUE(RunUntil(loop, [&] { return CountOf(one.sent, meanwhile.uuid) > 0; }));
  loop.runOnce(100ms);
  EXPECT_EQ(CountOf(two.arrived, first.uuid), 1);
  EXPECT_EQ(CountOf(two.arrived, meanwhile.uuid), 1);
  EXPECT_TRUE(two.arrived.front().number < two.arrived.back().number);
}

// The server stays up; only position 1's network goes quiet, with no connection closed.
TEST_F(SharedLogLinkTest, ACutNetworkIsNoticedWithinSecondsAndWhatWasSentMeanwhileArrivesOnceWhenItHeals) {
  TcpRelay cable(server->port());
  std::string url = server->url();
  url.replace(url.find("port=") + 5, std::to_string(server->port()).size(), std::to_string(cable.port()));
  Position one(url, 1, loop), two(*server, 2, loop);
  ASSERT_TRUE(RunUntil(loop, [&] {
    return one.state == ServerState::Connected && two.state == ServerState::Connected;
  })) << one.reason;

  cable.cut();
  const SharedChange meanwhile = Logged(1, "K6CUT");
  one.link.send({meanwhile});
  ASSERT_TRUE(RunUntil(
      loop, [&] { return one.state == ServerState::Unreachable; }, 15s));
  EXPECT_EQ(CountOf(two.arrived, meanwhile.uuid), 0);

  cable.heal();
  ASSERT_TRUE(RunUntil(
      loop, [&] { return CountOf(two.arrived, meanwhile.uuid) > 0; }, 20s))
      << one.reason;
  ASSERT_TRUE(RunUntil(loop, [&] { return CountOf(one.sent, meanwhile.uuid) > 0; }));
  EXPECT_EQ(CountOf(two.arrived, meanwhile.uuid), 1);
}

TEST_F(SharedLogLinkTest, TablesOfOurNamesThatAreNotAKvlLogAreLeftAloneAndNamed) {
  {
    PgSession session;
    ASSERT_TRUE(session.connect(server->url(), std::chrono::steady_clock::now() + 5s))
        << session.lastFailure().message();
    ASSERT_TRUE(
        session.run("CREATE TABLE kvl_qsos (id integer, note text)", {}, std::chrono::steady_clock::now() + 5s));
    ASSERT_TRUE(session.run("INSERT INTO kvl_qsos VALUES (1, 'keep me')", {}, std::chrono::steady_clock::now() + 5s));
  }
  Position one(*server, 1, loop);
  ASSERT_TRUE(RunUntil(loop, [&] { return one.state == ServerState::Refused; })) << one.reason;
  EXPECT_NE(one.reason.find("not a KVL log"), std::string::npos) << one.reason;
  PgSession session;
  ASSERT_TRUE(session.connect(server->url(), std::chrono::steady_clock::now() + 5s));
  const std::optional<PgRows> rows =
      session.run("SELECT note FROM kvl_qsos", {}, std::chrono::steady_clock::now() + 5s);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->rows.size(), 1u);
  EXPECT_EQ(rows->rows[0][0], "keep me");
}

// A url libpq cannot read is named without a word of it: the piece it stumbles on may be
// the password.
TEST(SharedLogLinkUrl, AnUnreadableUrlIsToldWithoutItsPassword) {
  LibeventLoop loop;
  for (const std::string url : {"postgresql://kvl:s3cr%zzet@127.0.0.1:1/kvl", "host=127.0.0.1 password='s3cret"}) {
    SharedLogLink link(url, 1, 0, loop, [] {});
    SharedLogNews news;
    ASSERT_TRUE(RunUntil(loop, [&] {
      news = link.takeNews();
      return news.state == ServerState::Unreachable;
    }));
    EXPECT_EQ(news.reason.find("s3cr"), std::string::npos) << news.reason;
    EXPECT_NE(news.reason.find("[shared-log] url"), std::string::npos) << news.reason;
  }
}

TEST(ServerName, ShowsWhereTheLogIsButNeverThePassword) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"host=10.0.0.5 dbname=contest user=kvl password=secret", "10.0.0.5/contest"},
      {"postgresql://kvl:secret@logserver:5433/contest", "logserver:5433/contest"},
      {"dbname=contest", "localhost/contest"},
      {"host='unterminated", "the server of [shared-log] url"},
  };
  for (const auto& [url, shown] : cases) {
    EXPECT_EQ(ServerName(url), shown) << url;
  }
}

}  // namespace
}  // namespace kvl::test
