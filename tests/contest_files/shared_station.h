// A station's shared log on a real PostgreSQL server, loaded as its positions would send it:
// positions with a directory keep a KVL.MDB of their own, logged QSO by QSO into the store
// and caught up with the others; the rest only send their QSOs to the server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/qso_uuid.h"
#include "harness/program_fixture.h"
#include "platform/libevent_loop.h"
#include "support/postgres_server.h"
#include "sync/shared_log_link.h"

namespace kvl::test {

struct PositionLoad {
  int position = 0;
  std::vector<kvl::Qso> qsos;                // in the order the position logged them
  std::optional<std::filesystem::path> log;  // where its KVL.MDB goes, for a position that keeps one
};

namespace shared_station {

// A position that keeps a log: its store and its link, as the program drives them on its loop.
struct KeptLog {
  KeptLog(const PostgresServer& server, const PositionLoad& load, LibeventLoop& loop) {
    EXPECT_TRUE(log.shareAs(load.position).ok());
    EXPECT_TRUE(log.create(*load.log).ok());
    EXPECT_TRUE(log.insertAll(std::vector<Qso>(load.qsos.begin(), load.qsos.end())).ok());
    link = std::make_unique<SharedLogLink>(server.url(), load.position, 0, loop, [this] { take(); });
    link->send(log.waitingChanges().value_or(std::vector<SharedChange>{}));
  }
  void take() {
    SharedLogNews news = link->takeNews();
    EXPECT_TRUE(log.markSent(news.sent).ok());
    if (!news.arrived.empty()) {
      EXPECT_TRUE(log.applyChanges(news.arrived).ok());
    }
  }
  LogStore log;
  std::unique_ptr<SharedLogLink> link;
};

// A position that only sends: each QSO once, at its first version.
struct SendingOnly {
  SendingOnly(const PostgresServer& server, const PositionLoad& load, LibeventLoop& loop) {
    link = std::make_unique<SharedLogLink>(server.url(), load.position, 0, loop, [this] { (void)link->takeNews(); });
    std::vector<SharedChange> changes;
    changes.reserve(load.qsos.size());
    for (const kvl::Qso& qso : load.qsos) changes.push_back({NewQsoUuid(), load.position, qso, 1});
    link->send(std::move(changes));
  }
  std::unique_ptr<SharedLogLink> link;
};

}  // namespace shared_station

// Returns once every kept log holds every position's QSOs and has nothing left to send (a
// test failure after `timeout`); the stores are closed when it returns.
inline void LoadStation(const PostgresServer& server, const std::vector<PositionLoad>& positions,
                        std::chrono::seconds timeout) {
  LibeventLoop loop;
  std::vector<std::unique_ptr<shared_station::KeptLog>> kept;
  std::vector<std::unique_ptr<shared_station::SendingOnly>> sending;
  int total = 0;
  for (const PositionLoad& load : positions) {
    total += static_cast<int>(load.qsos.size());
    if (load.log) {
      kept.push_back(std::make_unique<shared_station::KeptLog>(server, load, loop));
    } else {
      sending.push_back(std::make_unique<shared_station::SendingOnly>(server, load, loop));
    }
  }
  const auto settled = [&] {
    for (const auto& position : kept) {
      if (position->log.recordCount() != total || position->log.waitingCount() != 0) return false;
    }
    return true;
  };
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!settled() && std::chrono::steady_clock::now() < end) loop.runOnce(std::chrono::milliseconds(50));
  ASSERT_TRUE(settled()) << "the station's log did not reach every kept position";
}

// KVL.INI of a position of the station on `server`.
inline std::string SharedLogIni(const PostgresServer& server, int position) {
  return "[shared-log]\r\nurl = " + server.url() + "\r\nposition = " + std::to_string(position) + "\r\n";
}

}  // namespace kvl::test
