// The status panel beside the 80 x 25 screen: its sections drawn on the side panel every second,
// whenever a QSO is logged and whenever the terminal's size changes. On a terminal of 80
// columns the side panel has no cells and nothing shows.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/event_loop.h"
#include "platform/hamlib_rig.h"
#include "station/panel_band_map.h"
#include "station/panel_gps.h"
#include "station/panel_mobile.h"
#include "station/panel_partial.h"
#include "station/panel_sections.h"
#include "station/qso_times.h"

namespace kvl {

class Clock;
class CwKeyer;
class LogStore;
class SidePanel;
struct SharedLogFeed;
struct StationSettings;

class StatusPanel {
 public:
  StatusPanel(SidePanel& panel, EventLoop& loop, Clock& clock, const StationSettings& settings, const CwKeyer& keyer);
  // Leaves the side panel blank for the next run's panel.
  ~StatusPanel();
  StatusPanel(const StatusPanel&) = delete;
  StatusPanel& operator=(const StatusPanel&) = delete;

  // A QSO just stored, with its QsoDate and Gmt.
  void noteQso(std::string_view date, std::string_view gmt);
  // What the radio said last, shown from now on.
  void showRadio(const RigReading& reading);
  // The times of the log's latest QSOs, read once as the log is opened.
  void loadTimes(LogStore& log);
  // The mobile the entry line works, or nothing to take its section away.
  void noteMobile(std::optional<MobileNote> note);
  // The partial calls for the text in the call field, shown until the next.
  void showPartialCalls(PartialCallsShown shown);
  // How the entry line works the messages, shown until the next.
  void showOperating(std::optional<OperatingShown> shown);

  void draw();
  // From now on the panel shows the band map `source` gives, asked again every second, when a
  // QSO is logged (so that it re-marks its spots) and when the radio moves, but not at every key
  // of the call field; nothing takes the section away, without drawing.
  using BandMapSource = std::function<std::optional<BandMapShown>()>;
  void showBandMap(BandMapSource source);
  // From now on the panel shows the shared log's state too.
  void showSharedLog(const SharedLogFeed& feed) { sharedLog_ = &feed; }
  // From now on the panel shows the GPS as `note` gives it at each drawing, so its age counts.
  void showGps(std::function<GpsNote()> note) {
    gpsNote_ = std::move(note);
    draw();
  }

 private:
  SidePanel& panel_;
  Clock& clock_;
  const StationSettings& settings_;
  const CwKeyer& keyer_;
  QsoTimes times_;
  std::optional<MobileNote> mobile_;
  std::optional<RigReading> radio_;
  PartialCallsShown partialCalls_;
  std::optional<OperatingShown> operating_;
  const SharedLogFeed* sharedLog_ = nullptr;
  void refreshBandMap();

  BandMapSource bandMap_;
  std::optional<BandMapShown> bandMapShown_;
  std::function<GpsNote()> gpsNote_;
  EventLoop::Watch tick_;
};

}  // namespace kvl
