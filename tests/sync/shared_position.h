// One position of a shared log as the program runs it, for the tests against a real server:
// a KVL.MDB of its own, its link, and on every piece of news the sent changes taken off the
// list and the arrived ones applied, as the program's loop does.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/log_store.h"
#include "platform/libevent_loop.h"
#include "support/temp_dir.h"
#include "sync/shared_log_link.h"

namespace kvl::test {

struct SharedPosition {
  SharedPosition(std::string url, int number, LibeventLoop& loop) : url(std::move(url)), number(number), loop(loop) {
    EXPECT_TRUE(log.shareAs(number).ok());
    EXPECT_TRUE(log.create(dir / "KVL.MDB").ok());
    restart();
  }
  // A new link from the last change applied, as the program's next start makes it.
  void restart() {
    link.reset();
    // As the program does, the link claims the position for this log's own identity.
    link = std::make_unique<SharedLogLink>(
        url, number, log.lastAppliedChange().value_or(0), loop, [this] { take(); },
        PositionIdentity{log.logIdentity().value_or(""), {}, {}, {}, {}});
  }
  void take() {
    SharedLogNews news = link->takeNews();
    EXPECT_TRUE(log.markSent(news.sent).ok());
    if (!news.arrived.empty() || news.readThrough > 0) {
      EXPECT_TRUE(log.applyChanges(news.arrived, news.readThrough).ok());
    }
    state = news.state;
    reason = news.reason;
    if (onNews) onNews(news);
  }
  void sendWaiting() { link->send(log.waitingChanges().value_or(std::vector<SharedChange>{})); }
  // A cursor on the QSO of this call; at its end when the log has none.
  LogStore::QsoCursor seekTo(const std::string& call) {
    LogStore::QsoCursor at = log.walk(LogOrder::Seq);
    for (; !at.atEnd(); log.next(at)) {
      const kvl::Qso& record = at.qso();
      if (record.call == call) break;
    }
    return at;
  }
  std::optional<kvl::Qso> find(const std::string& call) {
    const LogStore::QsoCursor at = seekTo(call);
    if (at.atEnd()) return std::nullopt;
    return at.qso();
  }

  std::string url;
  int number;
  LibeventLoop& loop;
  TempDir dir;
  LogStore log;
  std::unique_ptr<SharedLogLink> link;
  ServerState state = ServerState::Connecting;
  std::string reason;
  std::function<void(const SharedLogNews&)> onNews;  // sees every piece of news after the above
};

inline bool RunLoopUntil(LibeventLoop& loop, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.runOnce(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace kvl::test
