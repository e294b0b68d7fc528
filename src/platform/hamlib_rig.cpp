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
#include <functional>
#include <mutex>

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
  FileDescriptor changes{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};

  void publish(const RigReading& next) {
    {
      std::lock_guard lock(mutex);
      if (reading == next) return;
      reading = next;
    }
    const std::uint64_t one = 1;
    (void)!::write(changes.get(), &one, sizeof one);
  }

  // False once the program has gone.
  bool pause(std::chrono::milliseconds period) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, period, [this] { return stopping; });
  }

  bool stopped() const {
    std::lock_guard lock(mutex);
    return stopping;
  }
};

namespace {

using Shared = std::shared_ptr<RigPollerState>;

// An open radio: each call reads it once.
struct Connection {
  std::function<RigReading()> read;  // empty when the radio could not be opened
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

Connection ConnectThroughHamlib(const RigPort& port) {
  RigHandle rig(rig_init(static_cast<rig_model_t>(port.model)));
  if (!rig) return {nullptr, "hamlib knows no model " + std::to_string(port.model)};
  if ((!port.device.empty() && !SetConf(rig.get(), "rig_pathname", port.device)) ||
      !SetConf(rig.get(), "timeout", ReplyTimeoutMs) || !SetConf(rig.get(), "retry", "0")) {
    return {nullptr, "hamlib refuses the device " + port.device};
  }
  if (port.speed > 0 && !SetConf(rig.get(), "serial_speed", std::to_string(port.speed))) {
    return {nullptr, "hamlib refuses the speed " + std::to_string(port.speed)};
  }
  if (const int opened = rig_open(rig.get()); opened != RIG_OK) return {nullptr, HamlibProblem(opened)};
  // hamlib answers from its cache for half a second by default: a move would show that late.
  rig_set_cache_timeout_ms(rig.get(), HAMLIB_CACHE_ALL, 0);
  std::shared_ptr<RIG> open(rig.release(), RigCloser());
  return {[open] { return ReadThroughHamlib(open.get()); }, ""};
}

// hamlib's own client of rigctld reads a reply for as long as the daemon sends one.
Connection Connect(const RigPort& port) {
  if (port.model != NetworkRigctlModel) return ConnectThroughHamlib(port);
  RigctldClient::Opened opened = RigctldClient::open(port.device);
  if (!opened.client) return {nullptr, opened.problem};
  std::shared_ptr<RigctldClient> client = std::move(opened.client);
  return {[client] { return client->read(); }, ""};
}

// Reads the radio for as long as it answers and the program is there.
void PollWhileConnected(const Shared& shared, const std::function<RigReading()>& read) {
  for (;;) {
    const RigReading reading = read();
    shared->publish(reading);
    if (!reading.connected || !shared->pause(PollPeriod)) return;
  }
}

void RunPoller(const Shared& shared, const RigPort& port) {
  while (!shared->stopped()) {
    const Connection connection = Connect(port);
    if (connection.read) {
      PollWhileConnected(shared, connection.read);
    } else {
      shared->publish({false, std::nullopt, "", connection.problem});
    }
    if (!shared->pause(RetryPeriod)) return;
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

}  // namespace kvl
