// rigctld's text protocol, spoken by KVL itself rather than through hamlib's network model, so
// that every reply is read within a deadline and a bound: a daemon that floods or stalls costs
// a notice, never a core or the radio's thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/hamlib_rig.h"

namespace kvl {

class RigctldClient {
 public:
  // A connection to "host:port" (or "host", on rigctld's port 4532), or why there is none; a
  // radio on the network that does not take it within the timeout is as good as off.
  struct Opened {
    std::unique_ptr<RigctldClient> client;
    std::string problem;
  };
  static Opened open(const std::string& address, std::chrono::milliseconds connectTimeout = std::chrono::seconds(10));

  // The frequency and the mode; not connected, with the reason, once an exchange fails.
  RigReading read();
  // One command, answered by rigctld's RPRT line.
  RigCommandResult carryOut(const RigCommand& command);

 private:
  explicit RigctldClient(FileDescriptor socket) : socket_(std::move(socket)) {}

  struct Reply {
    std::vector<std::string> lines;
    std::string problem;  // empty when the reply came whole
  };
  // Sends one command and takes its reply of `lines` lines (one, for an error's RPRT line).
  Reply exchange(std::string_view command, std::size_t lines);
  std::string receive(std::size_t lines, Reply& reply);

  FileDescriptor socket_;
};

}  // namespace kvl
