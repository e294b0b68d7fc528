// The poller holds its state through a shared_ptr beside the program's, so the program may go
// while the poller is still inside hamlib: a detached thread that finds itself alone stops, and
// the last owner closes the eventfd. A child process would do too, but would need a channel
// of its own for what a mutex gives here.
#include "platform/hamlib_rig.h"

#include <hamlib/rig.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/rigctld_client.h"
#include "platform/worker.h"

namespace kvl {

namespace {

using namespace std::chrono_literals;

// A few readings a second follow a turn of the dial without loading the radio's serial line.
constexpr auto PollPeriod = 200ms;
// A radio that is off or unplugged is looked for again this often.
constexpr auto RetryPeriod = 3s;
// Each exchange with the radio gives up after this; hamlib tries once only.
constexpr const char* ReplyTimeoutMs = "500";

struct RigCloser {
  void operator()(RIG* rig) const { rig_cleanup(rig); }  // closes it first when open
};
using RigHandle = std::unique_ptr<RIG, RigCloser>;

// Far above any radio's dial: a reading beyond it, or below 0, is no frequency at all.
constexpr double MaxFrequencyHz = 1e12;

bool SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

}  // namespace

std::optional<std::int64_t> RadioFrequencyHz(double hz) {
  if (!std::isfinite(hz) || hz < 0 || hz > MaxFrequencyHz) return std::nullopt;
  return std::llround(hz);
}

std::string RigCommandName(RigCommand::Kind kind) {
  switch (kind) {
    case RigCommand::Kind::Tune:
      return "tune";
    case RigCommand::Kind::SendMorse:
      return "send Morse";
    case RigCommand::Kind::StopMorse:
      return "stop the Morse";
    case RigCommand::Kind::KeyerSpeed:
      return "set the keyer speed";
    case RigCommand::Kind::Ptt:
      return "switch PTT";
  }
  return "command the radio";
}

std::optional<RigCommandFailure> FailureOf(RigCommand::Kind kind, const RigCommandResult& result) {
  if (!result.problem.empty()) return RigCommandFailure{kind, result.problem, false};
  if (result.code == RIG_OK) return std::nullopt;
  const bool unavailable = result.code == -RIG_ENAVAIL || result.code == -RIG_ENIMPL;
  return RigCommandFailure{kind, HamlibProblem(result.code), unavailable};
}

std::string HamlibProblem(int code) {
  std::string text = rigerror2(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

struct RigPollerState {
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  RigReading reading;  // neither connected nor failed: the first connect is under way
  std::deque<RigCommand> commands;
  std::vector<RigCommandFailure> failures;
  FileDescriptor changes{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};

  void publish(const RigReading& next) {
    {
      std::lock_guard lock(mutex);
      if (reading == next) return;
      reading = next;
    }
    tellLoop();
  }

  void fail(std::vector<RigCommandFailure> failed) {
    if (failed.empty()) return;
    {
      std::lock_guard lock(mutex);
      failures.insert(failures.end(), failed.begin(), failed.end());
    }
    tellLoop();
  }

  // Until the deadline, or sooner when a command comes; false once the program has gone.
  bool pauseUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex);
    wake.wait_until(lock, deadline, [this] { return stopping || !commands.empty(); });
    return !stopping;
  }

  std::deque<RigCommand> takeCommands() {
    std::lock_guard lock(mutex);
    return std::exchange(commands, {});
  }

  bool stopped() const {
    std::lock_guard lock(mutex);
    return stopping;
  }

  std::string problem() const {
    std::lock_guard lock(mutex);
    return reading.problem;
  }

 private:
  void tellLoop() {
    const std::uint64_t one = 1;
    (void)!::write(changes.get(), &one, sizeof one);
  }
};

namespace {

using Shared = std::shared_ptr<RigPollerState>;

using Clock = std::chrono::steady_clock;

// An open radio: each call of `read` reads it once, each of `carryOut` gives it one command.
struct Connection {
  std::function<RigReading()> read;  // empty when the radio could not be opened
  std::function<RigCommandResult(const RigCommand&)> carryOut;
  std::string problem;
};

RigReading ReadThroughHamlib(RIG* rig) {
  freq_t frequency = 0;
  if (const int read = rig_get_freq(rig, RIG_VFO_CURR, &frequency); read != RIG_OK) {
    return {false, std::nullopt, "", HamlibProblem(read)};
  }
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  if (const int read = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width); read != RIG_OK) {
    return {false, std::nullopt, "", HamlibProblem(read)};
  }
  return {true, RadioFrequencyHz(frequency), rig_strrmode(mode), ""};
}

int CarryOutThroughHamlib(RIG* rig, const RigCommand& command) {
  switch (command.kind) {
    case RigCommand::Kind::Tune:
      return rig_set_freq(rig, RIG_VFO_CURR, static_cast<freq_t>(command.value));
    case RigCommand::Kind::SendMorse:
      return rig_send_morse(rig, RIG_VFO_CURR, command.text.c_str());
    case RigCommand::Kind::StopMorse:
      return rig_stop_morse(rig, RIG_VFO_CURR);
    case RigCommand::Kind::KeyerSpeed: {
      value_t speed{};
      speed.i = static_cast<int>(command.value);
      return rig_set_level(rig, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, speed);
    }
    case RigCommand::Kind::Ptt:
      return rig_set_ptt(rig, RIG_VFO_CURR, command.value != 0 ? RIG_PTT_ON : RIG_PTT_OFF);
  }
  return -RIG_EINVAL;
}

Connection Refused(std::string problem) { return {nullptr, nullptr, std::move(problem)}; }

Connection ConnectThroughHamlib(const RigPort& port) {
  RigHandle rig(rig_init(static_cast<rig_model_t>(port.model)));
  if (!rig) return Refused("hamlib knows no model " + std::to_string(port.model));
  if ((!port.device.empty() && !SetConf(rig.get(), "rig_pathname", port.device)) ||
      !SetConf(rig.get(), "timeout", ReplyTimeoutMs) || !SetConf(rig.get(), "retry", "0")) {
    return Refused("hamlib refuses the device " + port.device);
  }
  if (port.speed > 0 && !SetConf(rig.get(), "serial_speed", std::to_string(port.speed))) {
    return Refused("hamlib refuses the speed " + std::to_string(port.speed));
  }
  if (const int opened = rig_open(rig.get()); opened != RIG_OK) return Refused(HamlibProblem(opened));
  // hamlib answers from its cache for half a second by default: a move would show that late.
  rig_set_cache_timeout_ms(rig.get(), HAMLIB_CACHE_ALL, 0);
  std::shared_ptr<RIG> open(rig.release(), RigCloser());
  return {[open] { return ReadThroughHamlib(open.get()); },
          [open](const RigCommand& command) {
            return RigCommandResult{CarryOutThroughHamlib(open.get(), command), ""};
          },
          ""};
}

// hamlib's own client of rigctld reads a reply for as long as the daemon sends one.
Connection Connect(const RigPort& port) {
  if (port.model != NetworkRigctlModel) return ConnectThroughHamlib(port);
  RigctldClient::Opened opened = RigctldClient::open(port.device);
  if (!opened.client) return Refused(opened.problem);
  std::shared_ptr<RigctldClient> client = std::move(opened.client);
  return {[client] { return client->read(); },
          [client](const RigCommand& command) { return client->carryOut(command); }, ""};
}

void CarryOutWaiting(const Shared& shared, const Connection& connection) {
  std::vector<RigCommandFailure> failed;
  for (const RigCommand& command : shared->takeCommands()) {
    if (const std::optional<RigCommandFailure> failure = FailureOf(command.kind, connection.carryOut(command))) {
      failed.push_back(*failure);
    }
  }
  shared->fail(std::move(failed));
}

// Reads the radio for as long as it answers and the program is there; a command is carried out
// as it comes, and the radio read again at once, so that a tune shows without a poll's delay.
void PollWhileConnected(const Shared& shared, const Connection& connection) {
  for (;;) {
    const RigReading reading = connection.read();
    shared->publish(reading);
    if (!reading.connected || !shared->pauseUntil(Clock::now() + PollPeriod)) return;
    CarryOutWaiting(shared, connection);
  }
}

// Until the next connect: every command that comes meanwhile fails at once with the reason.
bool RefuseUntilRetry(const Shared& shared, const std::string& problem) {
  const Clock::time_point retry = Clock::now() + RetryPeriod;
  for (;;) {
    std::vector<RigCommandFailure> failed;
    for (const RigCommand& command : shared->takeCommands()) failed.push_back({command.kind, problem, false});
    shared->fail(std::move(failed));
    if (Clock::now() >= retry) return true;
    if (!shared->pauseUntil(retry)) return false;
  }
}

void RunPoller(const Shared& shared, const RigPort& port) {
  while (!shared->stopped()) {
    const Connection connection = Connect(port);
    if (connection.read) {
      PollWhileConnected(shared, connection);
    } else {
      shared->publish({false, std::nullopt, "", connection.problem});
    }
    if (!RefuseUntilRetry(shared, shared->problem())) return;
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// hamlib 4.5 keeps some 750 bytes of every rig_open after the first and never frees them; a
// sanitizer build would report that leak of the library's as the program's at every reconnect.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhamlib.so\n"; }
#endif

HamlibRig::HamlibRig(const RigPort& port, EventLoop& loop, std::function<void()> changed)
    : shared_(std::make_shared<RigPollerState>()) {
  // hamlib writes its traces to standard error, which is the operator's terminal.
  rig_set_debug(RIG_DEBUG_NONE);
  wakeUps_ = loop.watchReadable(shared_->changes.get(), [this, changed = std::move(changed)] {
    std::uint64_t count = 0;
    (void)!::read(shared_->changes.get(), &count, sizeof count);
    changed();
  });
  Worker::StartDetached("kvl-rig", [shared = shared_, port] { RunPoller(shared, port); });
}

HamlibRig::~HamlibRig() {
  wakeUps_.reset();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

RigReading HamlibRig::reading() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->reading;
}

void HamlibRig::command(RigCommand command) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->commands.push_back(std::move(command));
  }
  shared_->wake.notify_all();
}

std::vector<RigCommandFailure> HamlibRig::takeFailures() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->failures, {});
}

}  // namespace kvl
