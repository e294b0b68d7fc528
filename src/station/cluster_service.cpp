// The node's lines are parsed on the loop as they come: a spot is a few microseconds' work, and
// every other line is dropped without a word.
#include "station/cluster_service.h"

#include <utility>

#include "platform/timer.h"
#include "rules/cluster_spot.h"
#include "station/notice_queue.h"

namespace kvl {

// Keeps a telnet connection to a cluster node and turns its lines into stored spots. The client
// calls back when it has news; faults then go to the notice queue and lines that parse as spots go
// into the store. Nothing expires on a timer: old spots are dropped when the store is next read.
// The store exists only after the start, so spots must not be asked for earlier.
ClusterService::ClusterService(EventLoop& loop, Timer& timer, NoticeQueue& notices, StatusPanel& panel)
    : loop_(loop), timer_(timer), notices_(notices), panel_(panel) {}

// Takes back the source given at the start, so the panel cannot call it once this service is gone.
ClusterService::~ClusterService() {
  if (on()) panel_.showBandMap(nullptr);
}

void ClusterService::start(const ClusterSettings& settings, const std::string& login,
                           StatusPanel::BandMapSource bandMap) {
  store_.emplace(std::chrono::minutes(settings.keepMinutes));
  client_ = std::make_unique<TelnetLineClient>(TelnetEndpoint{settings.host, settings.port},
                                               TelnetLogin{login, settings.password, settings.commands}, loop_,
                                               [this] { takeNews(); });
  panel_.showBandMap(std::move(bandMap));
}

const SpotStore& ClusterService::spots() {
  store_->expire(now());
  return *store_;
}

SpotClock::time_point ClusterService::now() const { return timer_.now(); }

bool ClusterService::send(const std::string& line) { return client_ && client_->send(line); }

void ClusterService::followEntryLine(std::string band, std::string mode) {
  lineBand_ = std::move(band);
  lineMode_ = std::move(mode);
}

void ClusterService::takeNews() {
  TelnetLineClient::News news = client_->take();
  for (std::string& fault : news.faults) notices_.post(std::move(fault));
  // One receipt time serves the whole batch.
  const SpotClock::time_point received = now();
  for (const std::string& line : news.lines) {
    if (const std::optional<ClusterSpot> spot = ParseSpotLine(line)) store_->add(*spot, received);
  }
}

}  // namespace kvl
