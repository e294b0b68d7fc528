// Both ends of the guardian's channel: a stream socket of fixed-size requests and replies.
// The guardian times each step on the same deadline chain the program used to run itself,
// sleeping in a poll of the channel so that a lift request or the program's end cuts a
// long element short.
#include "platform/key_line_guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/serial_key_line.h"

namespace kvl {
namespace {

enum class RequestKind : std::uint32_t { Open, Play, Lift };
enum class ReplyKind : std::uint32_t { Opened, Ended };

struct Request {
  RequestKind kind = RequestKind::Lift;
  std::int32_t port = 0;
  double nanosecondsPerUnit = 0;
  std::uint32_t stepCount = 0;  // a Play request is followed by this many WireSteps
};

struct WireStep {
  std::int32_t units = 0;
  std::int32_t keyDown = 0;
};

struct Reply {
  ReplyKind kind = ReplyKind::Ended;
  std::uint32_t ok = 0;
  char message[128] = {};
};

// Far beyond any text the program sends; a larger count can only be a garbled channel.
constexpr std::uint32_t MostSteps = 1u << 20;
// Long enough to cover the scheduler's wake-up lateness on an idle machine.
constexpr auto SpinMargin = std::chrono::milliseconds(1);
constexpr int GuardianChannelFd = 3;

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

timespec Relative(std::chrono::nanoseconds span) {
  timespec relative{};
  relative.tv_sec = static_cast<time_t>(span.count() / 1'000'000'000);
  relative.tv_nsec = static_cast<long>(span.count() % 1'000'000'000);
  return relative;
}

// The child's side: the port and the channel, nothing else.
class Guardian {
 public:
  Guardian(int channel, const std::string& devicePrefix, const std::filesystem::path& lockDirectory)
      : channel_(channel), port_(devicePrefix, lockDirectory) {}

  void run() {
    Request request;
    while (!closed_ && ReadAll(channel_.get(), &request, sizeof request)) serve(request);
  }

 private:
  void serve(const Request& request) {
    switch (request.kind) {
      case RequestKind::Open: replyOpened(port_.open(request.port)); break;
      case RequestKind::Play: play(request); break;
      case RequestKind::Lift: port_.keyUp(); break;
    }
  }

  void replyOpened(const Status& opened) {
    Reply reply{ReplyKind::Opened, opened ? 1u : 0u, {}};
    std::strncpy(reply.message, opened.message().c_str(), sizeof reply.message - 1);
    WriteAll(channel_.get(), &reply, sizeof reply);
  }

  void play(const Request& request) {
    KeyingSchedule schedule{request.nanosecondsPerUnit, {}};
    if (request.stepCount > MostSteps) {
      closed_ = true;
      return;
    }
    for (std::uint32_t i = 0; i < request.stepCount; ++i) {
      WireStep step;
      if (!ReadAll(channel_.get(), &step, sizeof step)) {
        closed_ = true;
        return;
      }
      schedule.steps.push_back({step.keyDown != 0, step.units});
    }
    const bool completed = key(std::move(schedule));
    if (!completed) port_.keyUp();
    const Reply reply{ReplyKind::Ended, completed ? 1u : 0u, {}};
    WriteAll(channel_.get(), &reply, sizeof reply);
  }

  // False when the program asked for the key up, or went, before the schedule's end.
  bool key(KeyingSchedule schedule) {
    KeyingSchedulePlayer player(std::move(schedule), Now());
    while (!player.finished()) {
      const KeyingSchedulePlayer::Move move = player.next(Now());
      if (move.keyDown) {
        port_.keyDown();
      } else {
        port_.keyUp();
      }
      if (move.until && !waitUntil(*move.until)) {
        takeInterruption();
        return false;
      }
    }
    return true;
  }

  // Sleeps until shortly before the deadline, then spins the rest: a sleep alone wakes a
  // fraction of a millisecond late, which would be heard in every element. False when the
  // channel spoke first.
  bool waitUntil(Timer::TimePoint deadline) {
    for (;;) {
      const auto sleep = deadline - SpinMargin - Now();
      if (sleep <= Timer::TimePoint::duration::zero()) break;
      pollfd watched{channel_.get(), POLLIN, 0};
      const timespec timeout = Relative(std::chrono::duration_cast<std::chrono::nanoseconds>(sleep));
      if (::ppoll(&watched, 1, &timeout, nullptr) > 0) return false;
    }
    while (Now() < deadline) {
    }
    return true;
  }

  // Only a lift request comes while a schedule plays; anything else there is the end of the program.
  void takeInterruption() {
    Request request;
    if (!ReadAll(channel_.get(), &request, sizeof request) || request.kind != RequestKind::Lift) closed_ = true;
  }

  static Timer::TimePoint Now() { return std::chrono::steady_clock::now(); }

  FileDescriptor channel_;
  SerialKeyLine port_;
  bool closed_ = false;
};

// The guardian keeps nothing of the program: no terminal, no log lock, no other descriptor
// that would keep a file or a device busy after the program has gone.
void LeaveOnlyTheChannel(int channel) {
  ::dup2(channel, GuardianChannelFd);
  const int nothing = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < GuardianChannelFd; ++fd) ::dup2(nothing, fd);
  ::close_range(GuardianChannelFd + 1, ~0u, 0);
}

// Its own session, so the terminal's hangup and Ctrl-C reach only the program, which then
// tells the guardian what to do. It ends with the program's end of the channel and only
// then, because ending any earlier could leave the key down.
[[noreturn]] void RunGuardian(int channel, const std::string& devicePrefix, const std::filesystem::path& lockDirectory) {
  ::setsid();
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGTERM, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  LeaveOnlyTheChannel(channel);
  {
    Guardian guardian(GuardianChannelFd, devicePrefix, lockDirectory);
    guardian.run();
  }
  ::_exit(0);
}

}  // namespace

GuardedKeyLine::GuardedKeyLine(std::string devicePrefix, std::filesystem::path lockDirectory) {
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
  if (child == 0) RunGuardian(guardianEnd.get(), devicePrefix, lockDirectory);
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
  if (!channel_.valid()) return Status::Failure("Cannot key: no key-line process (" + startFailure_ + ")");
  // The guardian takes requests only between schedules.
  keyUp();
  const Request request{RequestKind::Open, port, 0, 0};
  Reply reply;
  if (!send(&request, sizeof request) || !ReadAll(channel_.get(), &reply, sizeof reply)) {
    return Status::Failure("Cannot key: the key-line process has gone");
  }
  reply.message[sizeof reply.message - 1] = '\0';
  return reply.ok != 0 ? Status::Ok() : Status::Failure(reply.message);
}

void GuardedKeyLine::start(const KeyingSchedule& schedule) {
  keyUp();
  if (!channel_.valid()) return;
  const Request request{RequestKind::Play, 0, schedule.nanosecondsPerUnit,
                        static_cast<std::uint32_t>(schedule.steps.size())};
  std::vector<WireStep> steps;
  steps.reserve(schedule.steps.size());
  for (const KeyingStep& step : schedule.steps) steps.push_back({step.units, step.keyDown ? 1 : 0});
  playing_ = send(&request, sizeof request) && send(steps.data(), steps.size() * sizeof(WireStep));
}

bool GuardedKeyLine::awaitEnd(std::chrono::milliseconds slice) {
  if (!playing_) return true;
  pollfd watched{channel_.get(), POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(slice.count())) <= 0) return false;
  takeEnd();
  return true;
}

// A guardian that has gone gives no reply; its schedule has ended all the same.
void GuardedKeyLine::takeEnd() {
  Reply reply;
  ReadAll(channel_.get(), &reply, sizeof reply);
  playing_ = false;
}

void GuardedKeyLine::keyUp() {
  if (!channel_.valid()) return;
  const Request request{RequestKind::Lift, 0, 0, 0};
  if (send(&request, sizeof request) && playing_) takeEnd();
  playing_ = false;
}

}  // namespace kvl
