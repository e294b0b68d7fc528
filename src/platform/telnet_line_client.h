// A line-by-line telnet client for a DX cluster node on a thread of its own: it connects, logs
// in at the node's prompt, hands the loop every line it reads and sends the lines it is given.
// A node that is slow, silent, flooding or gone never holds the loop: the thread waits for it,
// and comes back after a pause that grows to a minute.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace kvl {

struct TelnetEndpoint {
  std::string host;
  int port = 23;
};

// What the client answers the node's prompts with; the password is sent and never shown.
struct TelnetLogin {
  std::string login;
  std::optional<std::string> password;
  std::vector<std::string> commands;  // sent once logged in, as the node's filters
};

class TelnetLineClient {
 public:
  // A longer line is dropped whole: no node's spot comes near it.
  static constexpr std::size_t LongestLine = 1024;
  // Lines the loop has not taken yet; beyond it the oldest go.
  static constexpr std::size_t MostWaitingLines = 8192;

  // `onNews` runs on the loop whenever lines or faults wait to be taken.
  TelnetLineClient(TelnetEndpoint endpoint, TelnetLogin login, EventLoop& loop, std::function<void()> onNews);
  // Tells the thread to end; it never waits for it, as a node may not answer.
  ~TelnetLineClient();
  TelnetLineClient(const TelnetLineClient&) = delete;
  TelnetLineClient& operator=(const TelnetLineClient&) = delete;

  struct News {
    std::vector<std::string> lines;   // without their line ends
    std::vector<std::string> faults;  // each fault once, for the operator
  };
  News take();

  // Queues `line` for the node; false, and nothing queued, while not logged in.
  bool send(std::string line);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::function<void()> onNews_;
  EventLoop::Watch news_;  // declared last: goes before the state it reads
};

}  // namespace kvl
