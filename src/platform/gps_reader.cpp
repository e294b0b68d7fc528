// The reader holds its state through a shared_ptr beside the program's, as the radio's poller
// does: a connect to a server that never answers holds only the thread, which ends once it
// finds itself alone.
#include "platform/gps_reader.h"

#include <gps.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "platform/file_descriptor.h"
#include "platform/worker.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;

// A gpsd that is not there yet (started after KVL, restarted) is looked for again this often.
constexpr auto RetryPeriod = 3s;
// How long one wait for gpsd's next report lasts before the thread looks for a stop.
constexpr int WaitMicroseconds = 250'000;

}  // namespace

struct GpsReaderState {
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  GpsReading reading;
  FileDescriptor changes{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};

  void publish(const GpsReading& next) {
    {
      std::lock_guard lock(mutex);
      if (reading == next) return;
      reading = next;
    }
    const std::uint64_t one = 1;
    (void)!::write(changes.get(), &one, sizeof one);
  }
  GpsReading last() const {
    std::lock_guard lock(mutex);
    return reading;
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

using Shared = std::shared_ptr<GpsReaderState>;

// One session with gpsd, watching every receiver it has; closed when it goes.
class GpsdSession {
 public:
  explicit GpsdSession(const GpsServer& server) {
    if (::gps_open(server.host.c_str(), server.port.c_str(), &data_) != 0) {
      problem_ = std::string("gpsd does not answer at ") + server.host + ":" + server.port + ": " + ::gps_errstr(errno);
      return;
    }
    open_ = true;
    if (::gps_stream(&data_, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) problem_ = "gpsd refuses to send reports";
  }
  ~GpsdSession() {
    if (open_) ::gps_close(&data_);
  }
  GpsdSession(const GpsdSession&) = delete;
  GpsdSession& operator=(const GpsdSession&) = delete;

  bool ready() const { return open_ && problem_.empty(); }
  const std::string& problem() const { return problem_; }

  // True while gpsd is there: false at a closed connection or a read that failed.
  bool readNext(bool& arrived) {
    arrived = false;
    if (!::gps_waiting(&data_, WaitMicroseconds)) return true;
    data_.set = 0;  // so that `set` says what this one report brought
    if (::gps_read(&data_, nullptr, 0) < 0) return false;
    arrived = true;
    return true;
  }

  // What the report just read changes in `reading`.
  void apply(GpsReading& reading) const {
    if ((data_.set & DEVICELIST_SET) != 0) {
      if (data_.devices.ndevices == 0) {
        reading.state = GpsState::NoReceiver;
      } else if (reading.state != GpsState::Fix) {
        reading.state = GpsState::NoFix;
      }
    }
    if ((data_.set & DEVICE_SET) != 0 && data_.dev.activated.tv_sec == 0 && data_.dev.activated.tv_nsec == 0) {
      reading.state = GpsState::NoReceiver;
    }
    if ((data_.set & MODE_SET) != 0) applyFix(reading);
  }

 private:
  void applyFix(GpsReading& reading) const {
    const gps_fix_t& fix = data_.fix;
    const bool located = fix.mode >= MODE_2D && (data_.set & LATLON_SET) != 0 && std::isfinite(fix.latitude) &&
                         std::isfinite(fix.longitude);
    if (!located) {
      reading.state = GpsState::NoFix;
      return;
    }
    const std::chrono::system_clock::time_point time(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(fix.time.tv_sec) + std::chrono::nanoseconds(fix.time.tv_nsec)));
    if (reading.state != GpsState::Fix || time < reading.fixTime) reading.fixesSince = time;
    reading.state = GpsState::Fix;
    reading.hasPosition = true;
    reading.latDegrees = fix.latitude;
    reading.lonDegrees = fix.longitude;
    reading.fixTime = time;
  }

  gps_data_t data_{};
  bool open_ = false;
  std::string problem_;
};

// Reads gpsd for as long as it is there and the program is.
void ReadWhileConnected(const Shared& shared, GpsdSession& session) {
  GpsReading reading = shared->last();
  reading.problem.clear();
  // Until gpsd lists its receivers the state is not known.
  if (reading.state == GpsState::NoGpsd) reading.state = GpsState::Connecting;
  while (!shared->stopped()) {
    bool arrived = false;
    if (!session.readNext(arrived)) return;
    if (!arrived) continue;
    session.apply(reading);
    shared->publish(reading);
  }
}

void RunReader(const Shared& shared, const GpsServer& server) {
  while (!shared->stopped()) {
    std::string problem;
    {
      GpsdSession session(server);
      if (session.ready()) {
        ReadWhileConnected(shared, session);
        problem = "gpsd at " + server.host + ":" + server.port + " went away";
      } else {
        problem = session.problem();
      }
    }
    GpsReading lost = shared->last();
    lost.state = GpsState::NoGpsd;
    lost.problem = problem;
    shared->publish(lost);
    if (!shared->pause(RetryPeriod)) return;
  }
}

}  // namespace

GpsReader::GpsReader(const GpsServer& server, EventLoop& loop, std::function<void()> changed)
    : shared_(std::make_shared<GpsReaderState>()) {
  wakeUps_ = loop.watchReadable(shared_->changes.get(), [this, changed = std::move(changed)] {
    std::uint64_t count = 0;
    (void)!::read(shared_->changes.get(), &count, sizeof count);
    changed();
  });
  Worker::StartDetached("kvl-gps", [shared = shared_, server] { RunReader(shared, server); });
}

GpsReader::~GpsReader() {
  wakeUps_.reset();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

GpsReading GpsReader::reading() const { return shared_->last(); }

}  // namespace kvl
