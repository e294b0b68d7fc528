// Two built kvl processes under tmux on a real PostgreSQL server of the test's own: a station
// logged at one position is offered by the other's partial-call panel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// One operating position with its own directory and its own kvl; the two in the test share nothing
// but the server named in KVL.INI.
struct Position {
  Position(const std::string& binary, const PostgresServer& server, int number) {
    WriteStation(dir.path(), Station("N6XX", "CA"));
    // Station and KVL.INI are written before the session starts, so kvl finds them at its first
    // start.
    WriteFileBytes(dir / "KVL.INI",
                   "[shared-log]\r\nurl = " + server.url() + "\r\nposition = " + std::to_string(number) + "\r\n");
    session = std::make_unique<TmuxSession>(KvlLine(binary, dir.path()), dir.path(), 110, 25);
  }
  void type(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
      session->sendText(field);
      session->sendKeys({"Enter"});
    }
  }
  // Declared before the session, so the session is destroyed first, while its directory object
  // still exists.
  TempDir dir;
  std::unique_ptr<TmuxSession> session;
};

TEST(SharedLogCallsEndToEnd, APartOfACallLoggedAtAnotherPositionFindsIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  // The server is declared earlier and so outlives both positions.
  Position one(*binary, server, 1), two(*binary, server, 2);
  ASSERT_TRUE(MainMenuShown(*one.session)) << one.session->capture();
  ASSERT_TRUE(MainMenuShown(*two.session)) << two.session->capture();
  two.session->sendKeys({"F1"});
  // Position 2 gets its mode and band but no call, so it has logged nothing itself.
  two.type({"cw", "20"});
  one.session->sendKeys({"F1"});
  one.type({"cw", "20", "w6qrz", "5", "nv"});
  ASSERT_TRUE(RowShows(*one.session, 17, "W6QRZ")) << one.session->capture();

  // One QSO in position 2's log can only be position 1's; typing waits for it.
  ASSERT_TRUE(two.session->waitUntil([&](const std::string&) { return ReadLog(two.dir / "KVL.MDB").size() == 1; }));
  // Sent without Enter, so the call field stays open on an inner part of W6QRZ. The full call was
  // never typed here, so it can appear only by lookup.
  two.session->sendText("6QR");
  EXPECT_TRUE(
      two.session->waitUntil([](const std::string& screen) { return screen.find("W6QRZ") != std::string::npos; }, 20s))
      << two.session->capture();
}

}  // namespace
}  // namespace kvl::test
