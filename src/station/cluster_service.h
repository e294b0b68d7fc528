// The DX cluster of the run: the connection KVL.INI's [cluster] section names, the spots it
// brought, and the band and mode the entry line is on for the band map when no radio says.
// Without the section it holds nothing and the program is as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/cluster_settings.h"
#include "platform/telnet_line_client.h"
#include "rules/spot_store.h"
#include "station/status_panel.h"

namespace kvl {

class EventLoop;
class NoticeQueue;
class Timer;

class ClusterService {
 public:
  ClusterService(EventLoop& loop, Timer& timer, NoticeQueue& notices, StatusPanel& panel);
  // Takes the band map off the panel, whose source reads what goes with the station.
  ~ClusterService();
  ClusterService(const ClusterService&) = delete;
  ClusterService& operator=(const ClusterService&) = delete;

  // Connects to the node with `login` (the section's, else the station's call), and puts the
  // band map `bandMap` gives on the panel.
  void start(const ClusterSettings& settings, const std::string& login, StatusPanel::BandMapSource bandMap);
  bool on() const { return client_ != nullptr; }

  // The spots kept now: those past the keep time are dropped first. Only while on.
  const SpotStore& spots();
  SpotClock::time_point now() const;

  // Sends one line to the node; false while it is not logged in.
  bool send(const std::string& line);

  // The entry line's band and mode (BandTable and log names), for a band map without a radio.
  void followEntryLine(std::string band, std::string mode);
  const std::string& lineBand() const { return lineBand_; }
  const std::string& lineMode() const { return lineMode_; }

 private:
  void takeNews();

  EventLoop& loop_;
  Timer& timer_;
  NoticeQueue& notices_;
  StatusPanel& panel_;
  std::optional<SpotStore> store_;
  std::string lineBand_, lineMode_;
  std::unique_ptr<TelnetLineClient> client_;  // last: its news reaches the store
};

}  // namespace kvl
