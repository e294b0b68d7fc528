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
#include "sync/server_row.h"

namespace kvl {

enum class ServerState { Connecting, Connected, Unreachable, Refused };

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
};

class SharedLogLink {
 public:
  // Starts the thread for `url` as `position`, asking for the changes after `lastApplied`;
  // `onNews` runs on the loop's thread whenever there is news to take.
  SharedLogLink(std::string url, int position, std::int64_t lastApplied, EventLoop& loop, EventLoop::Callback onNews);
  ~SharedLogLink();
  SharedLogLink(const SharedLogLink&) = delete;
  SharedLogLink& operator=(const SharedLogLink&) = delete;

  // Hands the thread changes to send; a later version of a QSO replaces the earlier one.
  void send(std::vector<SharedChange> changes);
  SharedLogNews takeNews();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  EventLoop::Watch watch_;
};

}  // namespace kvl
