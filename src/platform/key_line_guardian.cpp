// The guardian times each step on the same deadline chain the program used to run itself,
// sleeping in a poll of the channel so that a lift request or the program's end cuts a long
// element short.
#include "platform/key_line_guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/guardian_channel.h"
#include "platform/keying_schedule.h"
#include "platform/rigctld_client.h"
#include "platform/serial_key_line.h"

namespace kvl {
namespace {

// Far beyond any text the program sends; a larger count can only be a garbled channel.
constexpr std::uint32_t MostSteps = 1u << 20;
// Long enough to cover the scheduler's wake-up lateness on an idle machine.
constexpr auto SpinMargin = std::chrono::milliseconds(1);
constexpr int GuardianChannelFd = 3;
// The program goes on while the PTT's answer is due, but an Esc's PttOff waits behind it, so
// a rigctld that does not take the connection at once is given up soon; its replies have
// their own bound.
constexpr auto RadioConnectTimeout = std::chrono::milliseconds(300);

timespec Relative(std::chrono::nanoseconds span) {
  timespec relative{};
  relative.tv_sec = static_cast<time_t>(span.count() / 1'000'000'000);
  relative.tv_nsec = static_cast<long>(span.count() % 1'000'000'000);
  return relative;
}

// The child's side: the port and the channel, nothing else.
class Guardian {
 public:
  Guardian(int channel, const std::string& devicePrefix, const std::filesystem::path& lockDirectory, ModemLines& lines)
      : channel_(channel), port_(devicePrefix, lockDirectory, lines) {}

  // However the program went, its transmitter goes off the air with it.
  void run() {
    Request request;
    while (!closed_ && ReadAll(channel_.get(), &request, sizeof request)) serve(request);
    pttOff();
  }

 private:
  void serve(const Request& request) {
    switch (request.kind) {
      case RequestKind::Open:
        replyOpened(port_.open(request.port));
        break;
      case RequestKind::Play:
        play(request);
        break;
      case RequestKind::Lift:
        port_.keyUp();
        break;
      case RequestKind::StopAfterElement:
        break;  // nothing is playing any more
      case RequestKind::PttOn:
        replyPtt(pttOn(request));
        break;
      case RequestKind::PttOff:
        pttOff();
        break;
    }
  }

  // Empty once on the air, else why not.
  std::string pttOn(const Request& request) {
    if (request.pttLine == PttLine::Rts) {
      if (port_.openPort() == 0) return "PTT: no CW port is open for its RTS";
      port_.setRts(true);
      return "";
    }
    const std::string address(request.rigctld, ::strnlen(request.rigctld, sizeof request.rigctld));
    if (radioAddress_ != address) radio_.reset();
    radioAddress_ = address;
    // A connection kept from before may have gone with a rigctld restarted meanwhile, and one
    // just started may drop its first client: the second try is on a fresh connection.
    std::string problem = keyRadio(true);
    if (!problem.empty()) problem = keyRadio(true);
    if (!problem.empty()) return "PTT through rigctld at " + address + ": " + problem;
    radioKeyed_ = true;
    return "";
  }

  void pttOff() {
    port_.setRts(false);
    if (!radioKeyed_) return;
    radioKeyed_ = false;
    // A connection that broke while on the air is opened again to take the radio off it.
    if (!keyRadio(false).empty()) keyRadio(false);
  }

  std::string keyRadio(bool on) {
    if (!radio_) {
      RigctldClient::Opened opened = RigctldClient::open(radioAddress_, RadioConnectTimeout);
      if (!opened.client) return opened.problem;
      radio_ = std::move(opened.client);
    }
    const RigCommandResult result = radio_->carryOut({RigCommand::Kind::Ptt, on ? 1 : 0, ""});
    std::string problem = result.problem.empty() && result.code != 0 ? HamlibProblem(result.code) : result.problem;
    if (!problem.empty()) radio_.reset();
    return problem;
  }

  void replyPtt(const std::string& problem) {
    Reply reply{ReplyKind::PttKeyed,
                problem.empty() ? 1u : 0u,
                {},
                problem.empty() ? Status::Code::Ok : Status::Code::Unreachable};
    std::strncpy(reply.message, problem.c_str(), sizeof reply.message - 1);
    WriteAll(channel_.get(), &reply, sizeof reply);
  }

  void replyOpened(const Status& opened) {
    Reply reply{ReplyKind::Opened, opened ? 1u : 0u, {}, opened.code()};
    std::strncpy(reply.message, opened.message().c_str(), sizeof reply.message - 1);
    WriteAll(channel_.get(), &reply, sizeof reply);
  }

  void play(const Request& request) {
    KeyingSchedule schedule{request.nanosecondsPerUnit, {}, 0};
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
      schedule.steps.push_back({step.keyDown != 0, step.units, step.endsCharacter != 0});
    }
    schedule.letterSpaceUnits = request.letterSpaceUnits;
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
      if (move.until && !waitOut(*move.until, player)) return false;
    }
    return true;
  }

  // One step's wait to its end: a stop request shortens what comes after it, never the step
  // itself. False when the program asked for the key up, or went.
  bool waitOut(Timer::TimePoint deadline, KeyingSchedulePlayer& player) {
    while (!waitUntil(deadline)) {
      Request request;
      if (!ReadAll(channel_.get(), &request, sizeof request)) {
        closed_ = true;
        return false;
      }
      if (request.kind == RequestKind::PttOff) {
        pttOff();
        continue;
      }
      if (request.kind != RequestKind::StopAfterElement) {
        // Only a lift comes while a schedule plays; anything else is the end of the program.
        closed_ = request.kind != RequestKind::Lift;
        return false;
      }
      player.stopAfterElement();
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

  static Timer::TimePoint Now() { return std::chrono::steady_clock::now(); }

  FileDescriptor channel_;
  SerialKeyLine port_;
  std::unique_ptr<RigctldClient> radio_;  // the connection a PTT of the radio keeps
  std::string radioAddress_;
  bool radioKeyed_ = false;
  bool closed_ = false;
};

// A busy machine must not stretch an element: where the system allows it, the guardian runs
// before every ordinary process. It sleeps through all but the last millisecond of each
// wait, so it never holds a processor for long; without the right, it keys as it is.
void TakeTimingPriority() {
  sched_param priority{};
  priority.sched_priority = 1;
  (void)::sched_setscheduler(0, SCHED_FIFO, &priority);
}

// The guardian keeps nothing of the program: no terminal, no log lock, no other descriptor
// that would keep a file or a device busy after the program has gone.
void LeaveOnlyTheChannel(int channel) {
  ::dup2(channel, GuardianChannelFd);
  const int nothing = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < GuardianChannelFd; ++fd) ::dup2(nothing, fd);
  ::close_range(GuardianChannelFd + 1, ~0u, 0);
}

}  // namespace

// Its own session, so the terminal's hangup and Ctrl-C reach only the program, which then
// tells the guardian what to do. It ends with the program's end of the channel and only
// then, because ending any earlier could leave the key down.
void RunKeyLineGuardian(int channel, const std::string& devicePrefix, const std::filesystem::path& lockDirectory,
                        ModemLines& lines) {
  ::setsid();
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGTERM, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  LeaveOnlyTheChannel(channel);
  TakeTimingPriority();
  {
    Guardian guardian(GuardianChannelFd, devicePrefix, lockDirectory, lines);
    guardian.run();
  }
  ::_exit(0);
}

}  // namespace kvl
