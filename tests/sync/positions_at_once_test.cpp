// Four positions, each a KVL.MDB and a link on one real PostgreSQL server, logging 500 QSOs
// each at the same time, many of them stations the others work too: at the end every log
// holds the same 2,000 QSOs, each once, and counts the same totals.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_text.h"
#include "platform/libevent_loop.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "sync/shared_log_link.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

constexpr int Positions = 4;
constexpr int QsosEach = 500;

struct Position {
  Position(const PostgresServer& server, int number, LibeventLoop& loop) {
    EXPECT_TRUE(log.shareAs(number).ok());
    EXPECT_TRUE(log.create(dir / "KVL.MDB").ok());
    link = std::make_unique<SharedLogLink>(server.url(), number, 0, loop, [this] { take(); });
  }
  // As the program does on its loop: the sent ones leave the list, the arrived ones are applied.
  void take() {
    SharedLogNews news = link->takeNews();
    EXPECT_TRUE(log.markSent(news.sent).ok());
    if (!news.arrived.empty()) {
      EXPECT_TRUE(log.applyChanges(news.arrived).ok());
    }
  }
  TempDir dir;
  LogStore log;
  std::unique_ptr<SharedLogLink> link;
};

std::multiset<std::string> QsosOf(LogStore& log) {
  std::multiset<std::string> qsos;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    qsos.insert(PositionText(record) + "-" + SeqText(record.seq) + " " + RecordText(record));
  }
  return qsos;
}

std::vector<std::string> GroupsOf(LogStore& log) {
  std::vector<std::string> groups;
  const std::vector<LogStore::QsoGroup> counted = log.countGroups().value_or(std::vector<LogStore::QsoGroup>{});
  for (const LogStore::QsoGroup& group : counted) {
    groups.push_back(std::string(ModeText(group.mode)) + std::string(BandText(group.band)) + group.location + "=" +
                     std::to_string(group.count));
  }
  return groups;
}

TEST(PositionsAtOnce, FourPositionsLoggingTogetherEndWithTheSameLogEachQsoOnce) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  std::vector<std::unique_ptr<Position>> positions;
  for (int number = 1; number <= Positions; ++number) {
    positions.push_back(std::make_unique<Position>(server, number, loop));
  }
  // The same sample calls at every position: each station is worked at several of them.
  const std::vector<kvl::Qso> qsos = SampleQsos(QsosEach, 7);
  for (int i = 0; i < QsosEach; ++i) {
    for (auto& position : positions) {
      ASSERT_TRUE(position->log.insert(qsos[static_cast<std::size_t>(i)]).ok());
      if (i % 50 == 49) position->link->send(*position->log.waitingChanges());
    }
    loop.runOnce(0ms);
  }
  const auto end = std::chrono::steady_clock::now() + 60s;
  const auto settled = [&] {
    for (auto& position : positions) {
      if (position->log.recordCount() != Positions * QsosEach || position->log.waitingCount() != 0) return false;
    }
    return true;
  };
  while (!settled() && std::chrono::steady_clock::now() < end) loop.runOnce(50ms);
  ASSERT_TRUE(settled());

  const std::multiset<std::string> first = QsosOf(positions[0]->log);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size()) << "no QSO twice";
  for (auto& position : positions) {
    EXPECT_EQ(QsosOf(position->log), first);
    EXPECT_EQ(GroupsOf(position->log), GroupsOf(positions[0]->log));
    EXPECT_EQ(position->log.highestSeq(), QsosEach) << "each position's numbers are its own";
  }
}

}  // namespace
}  // namespace kvl::test
