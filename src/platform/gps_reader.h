// The station's position from gpsd, through its client library: one thread of its own holds
// the connection and tells the event loop whenever what it heard changed; the program only
// ever reads the last state.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace kvl {

enum class GpsState {
  Connecting,  // the first connect is under way
  NoGpsd,      // gpsd does not answer at the server given, or went away
  NoReceiver,  // gpsd answers, and has no receiver
  NoFix,       // the receiver gives no position
  Fix,
};

struct GpsReading {
  GpsState state = GpsState::Connecting;
  // The last position the receiver gave, kept through a lost fix; valid once `hasPosition`.
  bool hasPosition = false;
  double latDegrees = 0;
  double lonDegrees = 0;
  // The receiver's own time of that fix, which a replayed drive keeps too.
  std::chrono::system_clock::time_point fixTime{};
  // The receiver's time of the first fix of the fixes that followed each other up to this one
  // (none lost, the clock never back): the loop may see only the last of several.
  std::chrono::system_clock::time_point fixesSince{};
  std::string problem;  // what gpsd or the library said, for NoGpsd
  bool operator==(const GpsReading&) const = default;
};

struct GpsServer {
  std::string host;
  std::string port;
};

// What the reader's thread and the program share; the thread may outlive the program's side.
struct GpsReaderState;

class GpsReader {
 public:
  // Starts the thread at once; `changed` runs on the loop whenever the reading changed.
  GpsReader(const GpsServer& server, EventLoop& loop, std::function<void()> changed);
  // Never waits: a thread stuck in a connect to a silent address ends on its own, later.
  ~GpsReader();
  GpsReader(const GpsReader&) = delete;
  GpsReader& operator=(const GpsReader&) = delete;

  GpsReading reading() const;

 private:
  std::shared_ptr<GpsReaderState> shared_;
  EventLoop::Watch wakeUps_;
};

}  // namespace kvl
