// The channel between the program and its key-line guardian: a stream socket carrying
// fixed-size requests and replies between two processes of the same program image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/status.h"

namespace kvl {

enum class RequestKind : std::uint32_t { Open, Play, Lift, StopAfterElement, PttOn, PttOff };
enum class ReplyKind : std::uint32_t { Opened, Ended, PttKeyed };
// Which line a PttOn keys: RTS of the port the guardian holds, or the radio through rigctld.
enum class PttLine : std::uint32_t { Rts, Radio };

// Every Open is answered with Opened, every Play with Ended (once its schedule has ended or
// been cut short), every PttOn with PttKeyed (ok once on the air); a Lift, a StopAfterElement
// and a PttOff are never answered.
struct Request {
  RequestKind kind = RequestKind::Lift;
  std::int32_t port = 0;
  double nanosecondsPerUnit = 0;
  std::uint32_t stepCount = 0;  // a Play request is followed by this many WireSteps
  std::int32_t letterSpaceUnits = 0;
  PttLine pttLine = PttLine::Rts;
  char rigctld[128] = {};  // a PttOn of the radio: rigctld's "host:port", zero-terminated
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
