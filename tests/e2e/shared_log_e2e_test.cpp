// Two built kvl processes under tmux sharing one log on a real PostgreSQL server of the
// test's own: a QSO at one is a dupe at the other, named by position and number, and QSOs
// logged at both while the server is down arrive once when it is back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// One position: its own directory, KVL.INI naming the server and its number, its own kvl.
struct Position {
  Position(const std::string& binary, const PostgresServer& server, int number) : binary(binary) {
    WriteStation(dir.path(), Station("N6XX", "CA"));
    WriteFileBytes(dir / "KVL.INI",
                   "[shared-log]\r\nurl = " + server.url() + "\r\nposition = " + std::to_string(number) + "\r\n");
    start();
  }
  void start() {
    std::filesystem::remove(dir / "kvl.pid");
    session = std::make_unique<TmuxSession>(KvlLine(binary, dir.path()), dir.path(), 110, 25);
  }
  void type(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
      session->sendText(field);
      session->sendKeys({"Enter"});
    }
  }
  std::string binary;
  TempDir dir;
  std::unique_ptr<TmuxSession> session;
};

std::vector<std::string> CallsIn(const std::filesystem::path& log) {
  std::vector<std::string> calls;
  for (const kvl::Qso& qso : ReadLog(log)) calls.push_back(CallText(qso.call).substr(0, CallText(qso.call).find(' ')));
  std::sort(calls.begin(), calls.end());
  return calls;
}

TEST(SharedLogEndToEnd, AQsoAtOnePositionIsADupeAtTheOtherAndAnOutageLosesAndDoublesNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  Position one(*binary, server, 1), two(*binary, server, 2);
  ASSERT_TRUE(MainMenuShown(*one.session)) << one.session->capture();
  ASSERT_TRUE(MainMenuShown(*two.session)) << two.session->capture();

  one.session->sendKeys({"F1"});
  two.session->sendKeys({"F1"});
  one.type({"cw", "20", "w6abc", "5", "nv"});
  ASSERT_TRUE(RowShows(*one.session, 17, "W6ABC")) << one.session->capture();
  two.type({"cw", "20"});
  // The dupe check of position 2 finds position 1's QSO as soon as it has arrived.
  ASSERT_TRUE(two.session->waitUntil([&](const std::string&) { return CallsIn(two.dir / "KVL.MDB").size() == 1; }));
  two.type({"w6abc"});
  ASSERT_TRUE(RowShows(*two.session, 24, "Seq 1-0001")) << two.session->capture();
  two.session->sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(*two.session)) << two.session->capture();
  two.session->sendKeys({"F1"});
  two.type({"cw", "20"});

  server.stop();
  one.type({"k6one", "1", "az"});
  two.type({"k6two", "2", "or"});
  ASSERT_TRUE(RowShows(*one.session, 17, "K6ONE")) << one.session->capture();
  ASSERT_TRUE(RowShows(*two.session, 17, "K6TWO"))
      << "position 2 logs on without the server: " << two.session->capture();
  EXPECT_TRUE(RowShows(*two.session, 16, "CW    20     2")) << "position 2 numbers its own QSOs";
  server.start();
  const std::vector<std::string> all{"K6ONE", "K6TWO", "W6ABC"};
  for (Position* position : {&one, &two}) {
    EXPECT_TRUE(position->session->waitUntil(
        [&](const std::string&) { return CallsIn(position->dir / "KVL.MDB") == all; }, 30s))
        << "the log holds each QSO once: " << position->session->capture();
  }
  for (Position* position : {&one, &two}) {
    position->session->sendKeys({"Escape"});
    ASSERT_TRUE(MainMenuShown(*position->session)) << position->session->capture();
    position->session->sendKeys({"Escape"});
    ASSERT_TRUE(position->session->waitForEnd()) << position->session->capture();
    EXPECT_EQ(CallsIn(position->dir / "KVL.MDB"), all);
  }
}

// Killed with its QSOs on their way to the server, the position sends them again when it
// starts; the server and the other position keep each of them once.
TEST(SharedLogEndToEnd, APositionKilledWhileSendingLosesAndDoublesNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  Position one(*binary, server, 1), two(*binary, server, 2);
  ASSERT_TRUE(MainMenuShown(*one.session)) << one.session->capture();
  ASSERT_TRUE(MainMenuShown(*two.session)) << two.session->capture();

  server.stop();
  one.session->sendKeys({"F1"});
  one.type({"ph", "40"});
  const std::vector<std::string> calls{"K6AAA", "K6BBB", "K6CCC"};
  for (const std::string& call : calls) one.type({call, "1", "az"});
  ASSERT_TRUE(RowShows(*one.session, 17, "K6CCC")) << one.session->capture();
  server.start();
  const std::optional<pid_t> pid = KvlPid(one.dir.path());
  ASSERT_TRUE(pid);
  ASSERT_EQ(::kill(*pid, SIGKILL), 0);
  ASSERT_TRUE(WaitForExit(*pid));

  one.start();
  ASSERT_TRUE(MainMenuShown(*one.session)) << one.session->capture();
  EXPECT_TRUE(two.session->waitUntil([&](const std::string&) { return CallsIn(two.dir / "KVL.MDB") == calls; }, 30s))
      << CallsIn(two.dir / "KVL.MDB").size() << " QSOs at position 2: " << two.session->capture()
      << one.session->capture();
  EXPECT_EQ(CallsIn(one.dir / "KVL.MDB"), calls);
}

}  // namespace
}  // namespace kvl::test
