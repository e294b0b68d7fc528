// The built kvl under tmux, idle at the entry line of a shared position, when the server's
// log is made again empty: its QSOs go to the new log at once, not at the operator's next key.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> ServerText(const PostgresServer& server, const char* sql) {
  PgSession session;
  if (!session.connect(server.url(), std::chrono::steady_clock::now() + 5s)) return std::nullopt;
  std::optional<PgRows> rows = session.run(sql, {}, std::chrono::steady_clock::now() + 5s);
  if (!rows || rows->rows.empty() || rows->rows[0].empty()) return std::nullopt;
  return rows->rows[0][0];
}

TEST(SharedStartOverEndToEnd, APositionWaitingForAKeySendsItsQsosToAServerLogMadeAgain) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  WriteFileBytes(dir / "KVL.INI", "[shared-log]\r\nurl = " + server.url() + "\r\nposition = 1\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), 110, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"F1"});
  for (const std::string field : {"cw", "20", "w6abc", "5", "nv", "k6xyz", "6", "az"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  const char* live = "SELECT count(*) FROM kvl_qsos WHERE position = 1 AND NOT deleted";
  ASSERT_TRUE(session.waitUntil([&](const std::string&) { return ServerText(server, live) == "2"; }, 20s))
      << session.capture();

  // As an administrator would drop a log; the position's next look at the server finds it.
  {
    PgSession admin;
    ASSERT_TRUE(admin.connect(server.url(), std::chrono::steady_clock::now() + 5s));
    ASSERT_TRUE(
        admin.run("DROP TABLE kvl_qsos, kvl_last_change, kvl_log_version", {}, std::chrono::steady_clock::now() + 5s));
  }
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return ServerText(server, live) == "2"; }, 40s))
      << "the server holds " << ServerText(server, live).value_or("none") << ": " << session.capture();
}

}  // namespace
}  // namespace kvl::test
