// The thread's state lives in an object it shares with the link, so a link that goes while
// the thread waits on the network leaves it a valid place to finish in.
#include "sync/shared_log_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/worker.h"
#include "sync/pg_session.h"
#include "sync/server_log.h"

namespace kvl {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto ConnectTime = 6s;
constexpr auto StatementTime = 5s;
// Without news the thread asks anyway this often: a lost notification costs no more than
// this, and a dead connection is found by the failing read.
constexpr auto QuietTime = 2s;
// A server that keeps refusing (a role that may not write, a wrong password) is asked again
// ever more rarely, up to once a minute; one out of reach (restarted, the network down) is
// looked for every few seconds, so the station is back together soon after it is. A change
// handed over to send asks at once.
constexpr auto FirstRetryTime = 1s;
constexpr auto LongestRetryTime = 60s;
constexpr auto LongestUnreachableRetryTime = 4s;
constexpr int ChangesPerRead = 500;
constexpr std::size_t ChangesPerSend = 100;
constexpr auto QuickSend = 1s;

void Signal(const FileDescriptor& fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd.get(), &one, sizeof one);
}

void Drain(const FileDescriptor& fd) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(fd.get(), &count, sizeof count);
}

}  // namespace

struct SharedLogLink::Shared {
  Shared(std::string url, int position, std::int64_t cursor)
      : url(std::move(url)), position(position), cursor(cursor) {}

  const std::string url;
  const int position;
  std::int64_t cursor;  // the thread's: the last change handed to the program
  FileDescriptor toLoop{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  FileDescriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  std::mutex mutex;
  bool stopping = false;
  std::vector<SharedChange> outgoing;  // one entry per QSO, its latest version
  // Each QSO's version the server has: the program's list keeps them until it hears so, and
  // hands them over again meanwhile.
  std::unordered_map<std::string, std::int64_t> onServer;
  SharedLogNews news;

  bool stopped() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  template <typename Change>
  void tell(Change change) {
    {
      std::lock_guard lock(mutex);
      change(news);
    }
    Signal(toLoop);
  }

  void setState(ServerState state, std::string reason = {}) {
    tell([&](SharedLogNews& n) {
      n.state = state;
      n.reason = std::move(reason);
    });
  }

  // Waits before the next connect, twice as long as the last time, cut short by a stop or a
  // change to send.
  void pause(const PgSession& server) {
    const bool refused = server.lastFailure().code() == Status::Code::Refused;
    const std::chrono::milliseconds longest = refused ? LongestRetryTime : LongestUnreachableRetryTime;
    retryTime = std::min<std::chrono::milliseconds>(retryTime, longest);
    pollfd fd{wake.get(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(retryTime).count())) > 0) Drain(wake);
    retryTime = std::min<std::chrono::milliseconds>(retryTime * 2, longest);
  }
  std::chrono::milliseconds retryTime = FirstRetryTime;  // the thread's

  void run();
  bool serve(PgSession& server);
  bool catchUp(PgSession& server);
  bool sendWaiting(PgSession& server, bool& more);
  std::size_t batchSize = ChangesPerSend;  // the thread's
};

void SharedLogLink::Shared::run() {
  PgSession server;
  while (!stopped()) {
    setState(ServerState::Connecting);
    if (!server.connect(url, Clock::now() + ConnectTime)) {
      setState(ServerState::Unreachable, server.lastFailure().message());
      pause(server);
      continue;
    }
    const ServerSchemaResult schema = EnsureServerSchema(server, Clock::now() + StatementTime);
    if (schema.check == ServerCheck::Foreign) {
      setState(ServerState::Refused, schema.reason);
      return;
    }
    if (schema.check == ServerCheck::Failed || !server.run("LISTEN kvl_log", {}, Clock::now() + StatementTime)) {
      setState(ServerState::Unreachable, server.lastFailure().message());
      server.close();
      pause(server);
      continue;
    }
    setState(ServerState::Connected);
    // LISTEN came first, so nothing committed from now on goes unnoticed by the reads below.
    if (!serve(server) && !stopped()) {
      setState(ServerState::Unreachable, server.lastFailure().message());
      pause(server);
    }
  }
}

bool SharedLogLink::Shared::serve(PgSession& server) {
  std::vector<std::string> channels;
  while (!stopped()) {
    bool more = false;
    if (!catchUp(server) || !sendWaiting(server, more)) return false;
    retryTime = FirstRetryTime;  // the server takes what this position sends
    if (more) continue;
    channels.clear();
    if (!server.waitForNews(wake.get(), Clock::now() + QuietTime, channels)) return false;
    Drain(wake);
  }
  return true;
}

bool SharedLogLink::Shared::catchUp(PgSession& server) {
  for (;;) {
    std::optional<ServerChanges> read = ChangesAfter(server, cursor, ChangesPerRead, Clock::now() + StatementTime);
    if (!read) return false;
    if (read->rows == 0) return true;
    cursor = read->last;
    const std::time_t now = std::time(nullptr);
    tell([&](SharedLogNews& n) {
      for (SharedChange& change : read->changes) {
        if (change.position != position) n.lastNews[static_cast<std::size_t>(change.position)] = now;
        n.arrived.push_back(std::move(change));
      }
      for (RefusedRow& row : read->refused) n.refused.push_back(std::move(row));
      n.readThrough = cursor;
    });
    if (read->rows < static_cast<std::size_t>(ChangesPerRead)) return true;
  }
}

// One batch at a time, so a slow link still reads between them. A batch whose statement
// ran out of time goes again halved; one sent quickly lets the next one grow back.
bool SharedLogLink::Shared::sendWaiting(PgSession& server, bool& more) {
  std::vector<SharedChange> batch;
  {
    std::lock_guard lock(mutex);
    const std::size_t count = std::min(outgoing.size(), batchSize);
    batch.assign(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(count));
  }
  more = false;
  if (batch.empty()) return true;
  const auto start = Clock::now();
  if (!SendChanges(server, batch, StatementTime)) {
    if (server.lastFailure().code() == Status::Code::TimedOut) batchSize = std::max<std::size_t>(1, batch.size() / 2);
    return false;
  }
  if (Clock::now() - start < QuickSend) batchSize = std::min(batchSize * 2, ChangesPerSend);
  tell([&](SharedLogNews& n) {
    const std::size_t sent = std::min(batch.size(), outgoing.size());
    // The batch was the list's front; a change handed over again meanwhile replaced its
    // entry there and stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sent; ++i) {
      if (outgoing[i] != batch[i]) outgoing[kept++] = std::move(outgoing[i]);
    }
    outgoing.erase(outgoing.begin() + static_cast<std::ptrdiff_t>(kept),
                   outgoing.begin() + static_cast<std::ptrdiff_t>(sent));
    for (const SharedChange& change : batch) onServer[change.uuid] = change.number;
    n.sent.insert(n.sent.end(), batch.begin(), batch.end());
    more = !outgoing.empty();
  });
  return true;
}

SharedLogLink::SharedLogLink(std::string url, int position, std::int64_t lastApplied, EventLoop& loop,
                             EventLoop::Callback onNews)
    : shared_(std::make_shared<Shared>(std::move(url), position, lastApplied)) {
  watch_ = loop.watchReadable(shared_->toLoop.get(), [this, onNews = std::move(onNews)] {
    Drain(shared_->toLoop);
    onNews();
  });
  Worker::StartDetached("kvl-shared-log", [shared = shared_] { shared->run(); });
}

SharedLogLink::~SharedLogLink() {
  watch_.reset();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  Signal(shared_->wake);
}

// A long outage leaves thousands waiting; each hand-over stays one pass over them.
void SharedLogLink::send(std::vector<SharedChange> changes) {
  {
    std::lock_guard lock(shared_->mutex);
    std::unordered_map<std::string, std::size_t> waiting;
    for (std::size_t i = 0; i < shared_->outgoing.size(); ++i) waiting.emplace(shared_->outgoing[i].uuid, i);
    for (SharedChange& change : changes) {
      if (const auto sent = shared_->onServer.find(change.uuid);
          sent != shared_->onServer.end() && sent->second == change.number) {
        continue;
      }
      if (const auto same = waiting.find(change.uuid); same != waiting.end()) {
        shared_->outgoing[same->second] = std::move(change);
      } else {
        waiting.emplace(change.uuid, shared_->outgoing.size());
        shared_->outgoing.push_back(std::move(change));
      }
    }
  }
  Signal(shared_->wake);
}

// The lists move out, so a catch-up's changes are never held twice.
SharedLogNews SharedLogLink::takeNews() {
  std::lock_guard lock(shared_->mutex);
  SharedLogNews news = std::exchange(shared_->news, SharedLogNews{});
  shared_->news.state = news.state;
  shared_->news.reason = news.reason;
  shared_->news.lastNews = news.lastNews;
  shared_->news.readThrough = news.readThrough;
  return news;
}

}  // namespace kvl
