// A server that answers but refuses what this position asks: it is asked again ever more
// rarely, and its reason is given whole, in its own words.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "data/qso_text.h"
#include "data/qso_uuid.h"
#include "support/postgres_server.h"
#include "support/tcp_relay.h"
#include "sync/pg_session.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Checks that a position denied a right backs off, names the reason and keeps its unsent QSO. A
// position with full rights connects first, so that the tables named in the grants exist. The
// position under test then logs in as `reader` through a TcpRelay, whose count of connections
// shows how often it tries.
std::string Through(const TcpRelay& relay, std::string url, int port) {
  // Skips the five characters of "port=" and replaces as many digits as the old port has; the new
  // one may be longer or shorter.
  url.replace(url.find("port=") + 5, std::to_string(port).size(), std::to_string(relay.port()));
  return url;
}

TEST(RefusingServer, ARoleThatMayOnlyReadIsAskedEverMoreRarelyAndItsReasonIsNamedWhole) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  {
    SharedPosition maker(server.url(), 2, loop);
    ASSERT_TRUE(RunLoopUntil(loop, [&] { return maker.state == ServerState::Connected; })) << maker.reason;
  }
  PgSession session;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  ASSERT_TRUE(session.connect(server.url(), deadline));
  // Everything but kvl_qsos gets the rights it needs, so the refusal comes from that table, where
  // `reader` may only select.
  for (const char* sql :
       {"CREATE ROLE reader LOGIN", "GRANT SELECT ON kvl_qsos, kvl_log_version, kvl_log_identity TO reader",
        "GRANT SELECT, UPDATE ON kvl_last_change TO reader",
        "GRANT SELECT, INSERT, UPDATE ON kvl_positions TO reader"}) {
    ASSERT_TRUE(session.run(sql, {}, deadline)) << session.lastFailure().message();
  }

  TcpRelay relay(server.port());
  std::string url = Through(relay, server.url(), server.port());
  // Replaces everything from "user=" to the end of the URL, whatever followed the user included.
  url.replace(url.find("user="), std::string::npos, "user=reader");
  SharedPosition one(url, 1, loop);
  kvl::Qso qso;
  qso.seq = 1;
  qso.band = BandOfText(" 20");
  qso.mode = ModeOfText("CW");
  qso.time = TimeOfText("1600");
  qso.call = "W1AW";
  ASSERT_TRUE(one.log.insert(qso).ok());
  one.sendWaiting();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return one.state == ServerState::Unreachable && !one.reason.empty(); }));
  EXPECT_EQ(one.reason, "permission denied for table kvl_qsos");

  // Asked again after 1, 2 and 4 seconds, not every second.
  const int first = relay.connections();
  loop.runOnce(0ms);
  // The condition is never true, so the loop runs for the full 8 seconds.
  RunLoopUntil(
      loop, [] { return false; }, 8s);
  // Waits of 1, 2 and 4 seconds put the tries at about 1, 3 and 7 seconds; the next would come at
  // 15. Asking every second would give about eight.
  EXPECT_LE(relay.connections() - first, 3) << "connections in 8 seconds";
  // At least two show that it has not given up, with room for one that comes late.
  EXPECT_GE(relay.connections() - first, 2);
  EXPECT_EQ(one.log.waitingCount(), 1);
}

}  // namespace
}  // namespace kvl::test
