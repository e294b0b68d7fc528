// A position behind a slow link (a round trip of 600 ms) still drains what it has waiting:
// every statement has a deadline of its own, so a batch is never given up for its length.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/tcp_relay.h"
#include "sync/pg_session.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

TEST(SlowLink, TwentyWaitingQsosReachTheServerAtThreeHundredMillisecondsEachWay) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  TcpRelay relay(server.port());
  std::string url = server.url();
  url.replace(url.find("port=") + 5, std::to_string(server.port()).size(), std::to_string(relay.port()));
  SharedPosition one(url, 1, loop), two(server.url(), 2, loop);
  ASSERT_TRUE(
      RunLoopUntil(loop, [&] { return one.state == ServerState::Connected && two.state == ServerState::Connected; }));

  relay.delay(300ms);
  for (const kvl::Qso& qso : SampleQsos(20, 3)) ASSERT_TRUE(one.log.insert(qso).ok());
  one.sendWaiting();
  EXPECT_TRUE(RunLoopUntil(
      loop, [&] { return two.log.recordCount() == 20 && one.log.waitingCount() == 0; }, 60s))
      << two.log.recordCount().value_or(-1) << " at position 2, " << one.log.waitingCount().value_or(-1)
      << " waiting at 1, " << one.reason;
  EXPECT_EQ(one.state, ServerState::Connected) << one.reason;
}

}  // namespace
}  // namespace kvl::test
