// The built kvl under tmux at the entry line of a shared position while another position's
// QSOs arrive, many of them edited and deleted afterwards: the score box, moved QSO by QSO as
// they arrive, ends equal to a rebuild from the log.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_uuid.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"
#include "sync/server_log.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

// Position 1's log as it sends it: every QSO, then some of them edited (band, mode and
// location changed: a new version of the same QSO) and some deleted.
std::vector<SharedChange> PositionOnesChanges() {
  std::vector<SharedChange> changes;
  for (const Qso& qso : SampleQsos(600, 5)) {
    SharedChange& change = changes.emplace_back();
    change.uuid = NewQsoUuid();
    change.position = 1;
    change.qso = qso;
  }
  const std::size_t logged = changes.size();
  for (std::size_t i = 0; i < logged; i += 3) {
    SharedChange edit = changes[i];
    edit.qso->band = edit.qso->band == Band::B20 ? Band::B40 : Band::B20;
    edit.qso->mode = edit.qso->mode == Mode::Cw ? Mode::Phone : Mode::Cw;
    edit.qso->location = i % 2 == 0 ? "LAKE" : "MARI";
    changes.push_back(edit);
  }
  for (std::size_t i = 1; i < logged; i += 4) {
    SharedChange deletion = changes[i];
    deletion.qso.reset();
    changes.push_back(deletion);
  }
  return changes;
}

TEST(SharedCatchUpEndToEnd, TheScoreBoxMovedChangeByChangeEndsEqualToARebuild) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  WriteFileBytes(dir / "KVL.INI", "[shared-log]\r\nurl = " + server.url() + "\r\nposition = 2\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), 110, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"F1"});
  for (const std::string field : {"cw", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
    return screen.find("Server connected") != std::string::npos;
  })) << session.capture();

  PgSession one;
  ASSERT_TRUE(one.connect(server.url(), std::chrono::steady_clock::now() + 5s));
  const std::vector<SharedChange> changes = PositionOnesChanges();
  for (std::size_t i = 0; i < changes.size(); i += 50) {
    const std::size_t count = std::min<std::size_t>(50, changes.size() - i);
    ASSERT_TRUE(SendChanges(one, std::span(changes).subspan(i, count), 5s)) << one.lastFailure().message();
  }
  const std::size_t expected = 600 - (600 + 3) / 4;
  ASSERT_TRUE(session.waitUntil([&](const std::string&) { return ReadLog(dir / "KVL.MDB").size() == expected; }, 30s))
      << ReadLog(dir / "KVL.MDB").size() << " QSOs: " << session.capture();
  const std::vector<std::string> rebuilt = ScoreBoxCells(RebuildTotals(ReadLog(dir / "KVL.MDB"), "CA"));
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return ScoreBoxCells(session) == rebuilt; }, 10s))
      << session.capture();
}

}  // namespace
}  // namespace kvl::test
