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

#include "data/qso_uuid.h"
#include "platform/file_descriptor.h"
#include "platform/worker.h"
#include "sync/pg_session.h"
#include "sync/server_identity.h"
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
constexpr auto HeartbeatTime = 10s;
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

PositionIdentity Completed(PositionIdentity identity) {
  if (identity.logId.empty()) identity.logId = NewQsoUuid();
  if (identity.host.empty()) identity.host = ThisComputer();
  return identity;
}

enum class Meeting { Met, Refused, Failed };

}  // namespace

struct SharedLogLink::Shared {
  Shared(std::string url, int position, std::int64_t cursor, PositionIdentity identity)
      : url(std::move(url)),
        position(position),
        cursor(cursor),
        lastSent(identity.lastSent),
        identity(Completed(std::move(identity))) {}

  const std::string url;
  const int position;
  std::int64_t cursor;        // the thread's: the last change handed to the program
  std::string cursorUuid;     // that change's QSO, once one was handed over by this thread
  std::string lastSent;       // the QSO of this position the server took last
  PositionIdentity identity;  // the thread's; serverId follows each meeting
  Clock::time_point nextBeat;
  bool refused = false;    // the position is another log's: the thread ends
  bool meetAgain = false;  // the server's log changed under the connection
  FileDescriptor toLoop{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  FileDescriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  std::mutex mutex;
  bool stopping = false;
  std::vector<SharedChange> outgoing;  // one entry per QSO, its latest version
  // Each QSO's version the server has: the program's list keeps them until it hears so, and
  // hands them over again meanwhile.
  std::unordered_map<std::string, std::int64_t> onServer;
  SharedLogNews news;
  std::string band, mode;  // of this position's last QSO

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
  Meeting meet(PgSession& server);
  bool sentStillThere(PgSession& server);
  std::optional<bool> logBehind(PgSession& server, const ServerLogState& state);
  void tellMeeting(ServerMeeting meeting);
  void refuse(std::string reason);
  bool beat(PgSession& server);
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
    const Meeting met = meet(server);
    if (met == Meeting::Refused) return;
    if (met == Meeting::Failed) {
      setState(ServerState::Unreachable, server.lastFailure().message());
      server.close();
      pause(server);
      continue;
    }
    setState(ServerState::Connected);
    // LISTEN came first, so nothing committed from now on goes unnoticed by the reads below.
    if (!serve(server) && !stopped()) {
      if (refused) return;
      if (meetAgain) {
        // A server whose log changes at every look is not asked without a pause.
        meetAgain = false;
        server.close();
        pause(server);
        continue;
      }
      setState(ServerState::Unreachable, server.lastFailure().message());
      pause(server);
    }
  }
}

bool SharedLogLink::Shared::serve(PgSession& server) {
  std::vector<std::string> channels;
  while (!stopped()) {
    bool more = false;
    if (!beat(server) || !catchUp(server) || !sentStillThere(server) || !sendWaiting(server, more)) return false;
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
    if (!read->changes.empty()) cursorUuid = read->changes.back().uuid;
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
  more = false;
  std::vector<SharedChange> batch;
  {
    std::lock_guard lock(mutex);
    // A link let go of sends nothing more: its log may have been replaced (F5).
    if (stopping) return true;
    const std::size_t count = std::min(outgoing.size(), batchSize);
    batch.assign(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (batch.empty()) return true;
  const auto start = Clock::now();
  if (!SendChanges(server, batch, StatementTime)) {
    if (server.lastFailure().code() == Status::Code::TimedOut) batchSize = std::max<std::size_t>(1, batch.size() / 2);
    return false;
  }
  lastSent = batch.back().uuid;
  if (Clock::now() - start < QuickSend) batchSize = std::min(batchSize * 2, ChangesPerSend);
  tell([&](SharedLogNews& n) {
    const std::size_t sent = std::min(batch.size(), outgoing.size());
    // The batch was the list's front; a change handed over again meanwhile replaced its
    // entry there and stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sent; ++i) {
      if (outgoing[i] == batch[i]) continue;
      // Not onto itself: a string moved onto itself is left empty.
      if (kept != i) outgoing[kept] = std::move(outgoing[i]);
      ++kept;
    }
    outgoing.erase(outgoing.begin() + static_cast<std::ptrdiff_t>(kept),
                   outgoing.begin() + static_cast<std::ptrdiff_t>(sent));
    for (const SharedChange& change : batch) onServer[change.uuid] = change.number;
    n.sent.insert(n.sent.end(), batch.begin(), batch.end());
    more = !outgoing.empty();
  });
  return true;
}

namespace {

std::string Minutes(std::int64_t seconds) {
  return seconds < 120 ? std::to_string(seconds) + " s" : std::to_string(seconds / 60) + " min";
}

std::string RefusalText(int position, const PositionHolder& holder) {
  return "position " + std::to_string(position) + " is in use at " + holder.host + " (heard " +
         Minutes(holder.silentSeconds) + " ago); give this one another number in KVL.INI";
}

}  // namespace

// Before anything is taken or sent: which log the server holds, whether this computer may be
// this position, and what the server holds of the position.
Meeting SharedLogLink::Shared::meet(PgSession& server) {
  std::optional<ServerLogState> state = ReadServerLogState(server, Clock::now() + StatementTime);
  if (!state) return Meeting::Failed;
  // Its QSOs belong to the log the station left: they must not go into the new one.
  if (state->afresh && !identity.serverId.empty() && state->identity != identity.serverId) {
    refuse("the station's log was started afresh: F5 here follows it, this log kept as KVL.MDB.1");
    return Meeting::Refused;
  }
  const std::optional<bool> behind = logBehind(server, *state);
  if (!behind) return Meeting::Failed;
  if (*behind) {
    std::optional<std::string> renewed = RenewServerIdentity(server, state->identity, Clock::now() + StatementTime);
    if (!renewed) return Meeting::Failed;
    state->identity = std::move(*renewed);
  }
  const std::optional<PositionClaim> claim =
      ClaimPosition(server, position, identity.logId, identity.replaces, identity.host, Clock::now() + StatementTime);
  if (!claim) return Meeting::Failed;
  if (claim->outcome == ClaimOutcome::Refused) {
    refuse(RefusalText(position, claim->other));
    return Meeting::Refused;
  }
  std::optional<std::vector<SharedChange>> own = QsosOfPosition(server, position, Clock::now() + StatementTime);
  const std::optional<int> highest = HighestSeqOfPosition(server, position, Clock::now() + StatementTime);
  if (!own || !highest) return Meeting::Failed;
  ServerMeeting meeting;
  meeting.serverId = state->identity;
  meeting.startOver = *behind || (!identity.serverId.empty() && state->identity != identity.serverId);
  meeting.ownOnServer = std::move(*own);
  meeting.highestOwnSeq = *highest;
  meeting.serverUtc = state->utc;
  meeting.claim = *claim;
  identity.serverId = state->identity;
  if (meeting.startOver) {
    cursor = 0;
    cursorUuid.clear();
    lastSent.clear();
  }
  nextBeat = Clock::now();
  tellMeeting(std::move(meeting));
  return Meeting::Met;
}

// Checked before each send: once this position sends after a restore, its new changes get
// numbers the counter and the cursors cannot tell from those lost, but the QSO it sent last
// before the restore is gone from the server.
bool SharedLogLink::Shared::sentStillThere(PgSession& server) {
  {
    std::lock_guard lock(mutex);
    if (outgoing.empty() || lastSent.empty()) return true;
  }
  const std::optional<bool> there = HoldsChange(server, lastSent, 0, Clock::now() + StatementTime);
  if (!there) return false;
  if (*there) return true;
  meetAgain = true;
  return false;
}

// Behind what this position applied: a counter below it, the last change it took gone, or
// the QSO it sent last.
std::optional<bool> SharedLogLink::Shared::logBehind(PgSession& server, const ServerLogState& state) {
  if (state.lastChange < cursor) return true;
  const std::optional<bool> holds = HoldsChange(server, cursorUuid, cursor, Clock::now() + StatementTime);
  const std::optional<bool> sent = HoldsChange(server, lastSent, 0, Clock::now() + StatementTime);
  if (!holds || !sent) return std::nullopt;
  return !*holds || !*sent;
}

// Changes of the log met before, not yet taken, are read again from the first; the server's
// record of what it has of this position's is no longer true.
void SharedLogLink::Shared::tellMeeting(ServerMeeting meeting) {
  tell([&](SharedLogNews& n) {
    const bool startOver = meeting.startOver || (n.meeting && n.meeting->startOver);
    if (meeting.startOver) {
      n.arrived.clear();
      // The old log's number would mark the new log's changes below it as applied.
      n.readThrough = 0;
      onServer.clear();
    }
    n.meeting = std::move(meeting);
    n.meeting->startOver = startOver;
  });
}

void SharedLogLink::Shared::refuse(std::string reason) {
  refused = true;
  setState(ServerState::Refused, std::move(reason));
}

// This position is heard, every position's state read, and the server's log checked to be
// the one met at the connect: one restored or dropped meanwhile makes a new connect, which
// finds out what happened.
bool SharedLogLink::Shared::beat(PgSession& server) {
  if (Clock::now() < nextBeat) return true;
  nextBeat = Clock::now() + HeartbeatTime;
  std::string lastBand, lastMode;
  {
    std::lock_guard lock(mutex);
    lastBand = band;
    lastMode = mode;
  }
  std::optional<PositionBeat> heard = KeepPositionHeard(server, position, identity.logId, identity.host, lastBand,
                                                        lastMode, Clock::now() + StatementTime);
  if (!heard) return false;
  if (!heard->stillHeld) {
    refuse("position " + std::to_string(position) + " was taken over by " + heard->holder +
           " while this one was silent");
    return false;
  }
  const std::optional<ServerLogState> state = ReadServerLogState(server, Clock::now() + StatementTime);
  if (!state) return false;
  tell([&](SharedLogNews& n) {
    n.positions = std::move(heard->positions);
    n.positionsRead = std::time(nullptr);
    n.refusedHost = heard->refusedHost;
    n.refusedAt = heard->refusedAt;
  });
  const std::optional<bool> behind = logBehind(server, *state);
  if (!behind) return false;
  if (!*behind && state->identity == identity.serverId) return true;
  meetAgain = true;
  return false;
}

SharedLogLink::SharedLogLink(std::string url, int position, std::int64_t lastApplied, EventLoop& loop,
                             EventLoop::Callback onNews, PositionIdentity identity)
    : shared_(std::make_shared<Shared>(std::move(url), position, lastApplied, std::move(identity))) {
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
  // What is told once goes with this take; the state and what the heartbeat read stay.
  SharedLogNews news = std::exchange(shared_->news, SharedLogNews{});
  SharedLogNews& kept = shared_->news;
  kept.readThrough = news.readThrough;
  kept.state = news.state;
  kept.reason = news.reason;
  kept.lastNews = news.lastNews;
  kept.positions = news.positions;
  kept.positionsRead = news.positionsRead;
  kept.refusedHost = news.refusedHost;
  kept.refusedAt = news.refusedAt;
  return news;
}

void SharedLogLink::tellActivity(std::string band, std::string mode) {
  std::lock_guard lock(shared_->mutex);
  shared_->band = std::move(band);
  shared_->mode = std::move(mode);
}

}  // namespace kvl
