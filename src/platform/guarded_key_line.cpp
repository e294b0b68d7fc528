// The program's end of the guardian's channel: each call is one request, and only open()
// and the end of a schedule wait for the guardian's answer. The PTT's answer may wait on a
// slow rigctld, so it is taken on the loop, or wherever a later reply is read behind it.
#include "platform/guarded_key_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/key_line_guardian.h"

namespace kvl {

GuardedKeyLine::GuardedKeyLine(std::string devicePrefix, std::filesystem::path lockDirectory, ModemLines& lines) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    startFailure_ = std::strerror(errno);
    return;
  }
  FileDescriptor programEnd(ends[0]);
  FileDescriptor guardianEnd(ends[1]);
  const pid_t child = ::fork();
  if (child < 0) {
    startFailure_ = std::strerror(errno);
    return;
  }
  if (child == 0) RunKeyLineGuardian(guardianEnd.get(), devicePrefix, lockDirectory, lines);
  guardian_ = child;
  channel_ = std::move(programEnd);
}

GuardedKeyLine::~GuardedKeyLine() {
  if (!channel_.valid()) return;
  channel_.reset();
  while (::waitpid(guardian_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool GuardedKeyLine::send(const void* data, std::size_t size) { return WriteAll(channel_.get(), data, size); }

Status GuardedKeyLine::open(int port) {
  if (!channel_.valid())
    return Status::Failure(Status::Code::Io, "Cannot key: no key-line process (" + startFailure_ + ")");
  // Asked again for the port it holds while a text goes out on it, the guardian must not be
  // disturbed: it takes requests only between schedules.
  if (port == openPort_) return Status::Ok();
  keyUp();
  const Request request{RequestKind::Open, port, 0, 0};
  const std::optional<Reply> reply = send(&request, sizeof request) ? awaitReply(ReplyKind::Opened) : std::nullopt;
  if (!reply) return Status::Failure(Status::Code::Io, "Cannot key: the key-line process has gone");
  openPort_ = reply->ok != 0 ? port : 0;
  return reply->ok != 0 ? Status::Ok() : Status::Failure(reply->failure, reply->message);
}

void GuardedKeyLine::start(const KeyingSchedule& schedule) {
  keyUp();
  if (!channel_.valid()) return;
  settlePttAnswers();
  const Request request{RequestKind::Play, 0, schedule.nanosecondsPerUnit,
                        static_cast<std::uint32_t>(schedule.steps.size()), schedule.letterSpaceUnits};
  std::vector<WireStep> steps;
  steps.reserve(schedule.steps.size());
  for (const KeyingStep& step : schedule.steps) {
    steps.push_back({step.units, step.keyDown ? 1 : 0, step.endsCharacter ? 1 : 0});
  }
  playing_ = send(&request, sizeof request) && send(steps.data(), steps.size() * sizeof(WireStep));
}

bool GuardedKeyLine::awaitEnd(std::chrono::milliseconds slice) {
  if (!playing_) return true;
  pollfd watched{channel_.get(), POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(slice.count())) <= 0) return false;
  takeEnd();
  return true;
}

EventLoop::Watch GuardedKeyLine::whenEnded(EventLoop& loop, EventLoop::Callback ended) {
  if (!playing_) return loop.after(std::chrono::milliseconds(0), std::move(ended));
  // The guardian's only unasked message is the end of the schedule; a guardian that has gone
  // makes the channel readable too, and that is an end as well.
  return loop.watchReadable(channel_.get(), [this, ended = std::move(ended)] {
    if (playing_) takeEnd();
    ended();
  });
}

// A guardian that has gone gives no reply; its schedule has ended all the same.
void GuardedKeyLine::takeEnd() {
  awaitReply(ReplyKind::Ended);
  playing_ = false;
}

// The answer to a PttOn is handed on wherever it is read, so that no reply awaited behind it
// is mistaken for it.
std::optional<Reply> GuardedKeyLine::readReply() {
  Reply reply;
  if (!ReadAll(channel_.get(), &reply, sizeof reply)) {
    if (pttAnswersDue_ > 0) takePttAnswer(nullptr);
    return std::nullopt;
  }
  reply.message[sizeof reply.message - 1] = '\0';
  if (reply.kind == ReplyKind::PttKeyed) takePttAnswer(&reply);
  return reply;
}

std::optional<Reply> GuardedKeyLine::awaitReply(ReplyKind kind) {
  for (;;) {
    std::optional<Reply> reply = readReply();
    if (!reply || reply->kind == kind) return reply;
  }
}

// Only the answer to the last PttOn is told (nothing for a guardian that has gone): those
// before it were for messages cut off since.
void GuardedKeyLine::takePttAnswer(const Reply* reply) {
  pttAnswersDue_ = reply ? std::max(pttAnswersDue_ - 1, 0) : 0;
  if (pttAnswersDue_ > 0 || !pttAnswered_) return;
  const Answer answered = std::exchange(pttAnswered_, nullptr);
  pttAnswerWatch_.reset();
  if (!reply) {
    answered(Status::Failure(Status::Code::Io, "Cannot key the PTT: the key-line process has gone"));
  } else {
    answered(reply->ok != 0 ? Status::Ok() : Status::Failure(reply->failure, reply->message));
  }
}

// A schedule's end is watched alone on the channel, so the PTT's answers still to come are
// taken first; they come within the guardian's deadlines for rigctld.
void GuardedKeyLine::settlePttAnswers() {
  while (pttAnswersDue_ > 0 && readReply()) {
  }
}

void GuardedKeyLine::stopAfterElement() {
  if (!channel_.valid() || !playing_) return;
  const Request request{RequestKind::StopAfterElement, 0, 0, 0, 0};
  send(&request, sizeof request);
}

Status GuardedKeyLine::on(const PttRoute& route) {
  if (!channel_.valid())
    return Status::Failure(Status::Code::Io, "Cannot key the PTT: no key-line process (" + startFailure_ + ")");
  if (route.line == PttRoute::Line::Rts) {
    const Status opened = open(route.cwPort);
    if (!opened) return opened;
  }
  keyUp();
  Request request{RequestKind::PttOn, 0, 0, 0, 0};
  request.pttLine = route.line == PttRoute::Line::Rts ? PttLine::Rts : PttLine::Radio;
  std::strncpy(request.rigctld, route.rigctld.c_str(), sizeof request.rigctld - 1);
  if (!send(&request, sizeof request)) {
    return Status::Failure(Status::Code::Io, "Cannot key the PTT: the key-line process has gone");
  }
  ++pttAnswersDue_;
  return Status::Ok();
}

EventLoop::Watch GuardedKeyLine::whenKeyed(EventLoop& loop, Answer answered) {
  pttAnswered_ = std::move(answered);
  pttAnswerWatch_ = loop.watchAnswer(channel_.get(), [this] { readReply(); });
  return EventLoop::Watch([this] {
    pttAnswerWatch_.reset();
    pttAnswered_ = nullptr;
  });
}

void GuardedKeyLine::off() {
  if (!channel_.valid()) return;
  const Request request{RequestKind::PttOff, 0, 0, 0, 0};
  send(&request, sizeof request);
}

void GuardedKeyLine::keyUp() {
  if (!channel_.valid()) return;
  const Request request{RequestKind::Lift, 0, 0, 0, 0};
  if (send(&request, sizeof request) && playing_) takeEnd();
  playing_ = false;
}

}  // namespace kvl
