// The thread that owns the connection to the shared log's server: it connects, LISTENs,
// catches up after the last change this position has, sends the changes waiting here, and
// tells the program's loop through an eventfd. The program never waits for it: it is left
// to end on its own when the program no longer needs it.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/shared_change.h"
#include "platform/event_loop.h"
#include "sync/position_claim.h"
#include "sync/server_row.h"

namespace kvl {

enum class ServerState { Connecting, Connected, Unreachable, Refused };

// Who this position is to the server: its log's identity, its computer, and the identity of
// the server's log whose changes it applied ("" before it met one).
struct PositionIdentity {
  std::string logId;     // "" for a log of the link's own making (a test's)
  std::string replaces;  // the log F5 replaced with this one, whose position this one holds
  std::string host;      // "" for this computer's name
  std::string serverId;
  std::string lastSent;  // the last QSO of this position the server took ("" for none known)
};

// What a position learns at a connect, before any change is taken or sent.
struct ServerMeeting {
  std::string serverId;
  // Not the log whose changes were applied, or a counter below them: every change is taken
  // again from the first, and this position's QSOs go to the server again.
  bool startOver = false;
  std::vector<SharedChange> ownOnServer;  // this position's QSOs there, tombstones included
  int highestOwnSeq = 0;                  // the highest Seq the server holds for this position
  std::int64_t serverUtc = 0;             // the server's clock at the connect
  PositionClaim claim;                    // Held or TakenOver; a refusal ends the link instead
};

// What the thread has to tell the program, taken all at once.
struct SharedLogNews {
  std::vector<SharedChange> arrived;  // other positions' changes, in number order
  std::vector<SharedChange> sent;     // this position's changes the server now has (number: version)
  std::vector<RefusedRow> refused;    // rows of the server skipped, as they are not changes of this log
  std::int64_t readThrough = 0;       // the last change number read, refused rows included
  ServerState state = ServerState::Connecting;
  std::string reason;  // why the server cannot be used, for Unreachable and Refused
  // When each position's last change arrived (0: none since the start).
  std::array<std::time_t, 10> lastNews{};
  // The last connect's, until taken; two connects before a take keep the first's startOver.
  std::optional<ServerMeeting> meeting;
  // Every position held, as the last heartbeat read them, and when (this computer's clock).
  std::vector<PositionHolder> positions;
  std::time_t positionsRead = 0;
  // The last computer refused this position (when, by the server's clock; 0: none).
  std::string refusedHost;
  std::int64_t refusedAt = 0;
};

class SharedLogLink {
 public:
  // Starts the thread for `url` as `position`, asking for the changes after `lastApplied`;
  // `onNews` runs on the loop's thread whenever there is news to take.
  SharedLogLink(std::string url, int position, std::int64_t lastApplied, EventLoop& loop, EventLoop::Callback onNews,
                PositionIdentity identity = {});
  ~SharedLogLink();
  SharedLogLink(const SharedLogLink&) = delete;
  SharedLogLink& operator=(const SharedLogLink&) = delete;

  // Hands the thread changes to send; a later version of a QSO replaces the earlier one.
  void send(std::vector<SharedChange> changes);
  SharedLogNews takeNews();
  // The band and mode of this position's last QSO, for the others' panels.
  void tellActivity(std::string band, std::string mode);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  EventLoop::Watch watch_;
};

}  // namespace kvl
