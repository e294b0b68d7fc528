// At 80 x 25 the end of row 1 tells the shared log's link as it goes: connected with nothing
// to send, unreachable, and QSOs waiting to be sent; without a shared log row 1 is the title.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

const std::string Title = std::string(20, ' ') + "Marovel Contest Logging System";

// Row 1 is the title and, from column 71 on, the link's state right-aligned to column 80.
bool RowOneEndsWith(const TmuxSession& session, const std::string& state) {
  return session.waitUntil(
      [&](const std::string&) {
        const std::string row = session.row(1);
        return row == Title + std::string(80 - Title.size() - state.size(), ' ') + state;
      },
      30s);
}

TEST(LinkStateRow, RowOneTellsTheLinkConnectedUnreachableAndWaiting) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  WriteFileBytes(dir / "KVL.INI", "[shared-log]\r\nurl = " + server.url() + "\r\nposition = 1\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), 80, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  EXPECT_TRUE(RowOneEndsWith(session, "Net ok")) << session.capture();

  server.stop();
  EXPECT_TRUE(RowOneEndsWith(session, "Net --")) << session.capture();
  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20", "k6aaa", "1", "az", "k6bbb", "2", "nv", "k6ccc", "3", "or"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, "K6CCC")) << session.capture();
  server.start();
  // Back on the server, the three QSOs go out and nothing is left to send.
  EXPECT_TRUE(RowOneEndsWith(session, "Net ok")) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

TEST(LinkStateRow, WithoutASharedLogRowOneIsTheTitleAlone) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), 80, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  EXPECT_EQ(session.row(1), Title) << "the pane's row ends at its last character";
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
