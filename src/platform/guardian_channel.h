// The channel between the program and its key-line guardian: a stream socket carrying
// fixed-size requests and replies between two processes of the same program image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/status.h"

namespace kvl {

enum class RequestKind : std::uint32_t { Open, Play, Lift, StopAfterElement };
enum class ReplyKind : std::uint32_t { Opened, Ended };

// Every Open is answered with Opened, every Play with Ended (once its schedule has ended or
// been cut short); a Lift and a StopAfterElement are never answered.
struct Request {
  RequestKind kind = RequestKind::Lift;
  std::int32_t port = 0;
  double nanosecondsPerUnit = 0;
  std::uint32_t stepCount = 0;  // a Play request is followed by this many WireSteps
  std::int32_t letterSpaceUnits = 0;
};

struct WireStep {
  std::int32_t units = 0;
  std::int32_t keyDown = 0;
  std::int32_t endsCharacter = 0;
};

struct Reply {
  ReplyKind kind = ReplyKind::Ended;
  std::uint32_t ok = 0;
  char message[128] = {};
  Status::Code failure = Status::Code::Ok;  // what kind of failure an Opened that is not ok is
};

// Both return false when the other end has gone or the channel failed.
bool ReadAll(int fd, void* data, std::size_t size);
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace kvl
