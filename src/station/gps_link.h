// The GPS as the program sees it: the last reading taken on the loop, the county it falls in,
// one notice when there is no position, the panel's view of it, and the move to offer once the
// receiver has stood long enough in another county.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/gps_settings.h"
#include "data/qso.h"
#include "platform/gps_reader.h"
#include "station/panel_gps.h"

namespace kvl {

class EventLoop;
class NoticeQueue;
class Screen;
class StatusPanel;
struct StationSettings;

// Where a position falls: the county's code (empty outside the host state's counties, with
// `where` saying where it is), and the nearest line.
struct GpsCounty {
  std::string county;
  std::string where;  // the county's code, or "outside California", "in NV", ...
  std::string line;   // the nearest line for the panel
  // Set when the position is within the data's accuracy of a line: the county across it.
  std::optional<std::string> across;
};
using CountyOfPosition = std::function<GpsCounty(double latDegrees, double lonDegrees)>;

class GpsLink {
 public:
  // The receiver has to stay this long (by its own clock) in a county before the move is offered.
  static constexpr std::chrono::seconds Dwell{30};

  GpsLink(EventLoop& loop, Screen& screen, NoticeQueue& notices, StatusPanel& panel, const StationSettings& settings);

  void start(const GpsSettings& settings, CountyOfPosition locate);
  // True once started: without a [gps] section nothing of the GPS exists.
  bool on() const { return reader_ != nullptr; }

  // Where the station stands now, for the QSO being stored; nothing without a fix.
  std::optional<StationPlace> place() const;

  // The county the station has stood in for Dwell, when it is not the station's and the
  // operator follows the GPS; nothing otherwise.
  std::optional<std::string> movedTo() const;
  // The offer of the move for row 24, or nothing while none is due.
  std::optional<std::string> offer() const;
  // The county F4 offers to type, the receiver's own, whatever its dwell; nothing without one.
  std::optional<std::string> countyNow() const;
  GpsFollow follow() const { return follow_; }

  GpsNote note() const;

 private:
  void take(const GpsReading& reading);
  void tellWhetherPlaced(const GpsReading& reading);

  EventLoop& loop_;
  Screen& screen_;  // for row 24's notice, taken back when the fix comes back
  NoticeQueue& notices_;
  StatusPanel& panel_;
  const StationSettings& settings_;  // the station's own county, which F4 changes
  GpsFollow follow_ = GpsFollow::Ask;
  CountyOfPosition locate_;
  std::unique_ptr<GpsReader> reader_;
  GpsReading reading_;
  GpsCounty county_;
  // Where the receiver has been since when, by its clock.
  std::string dwellCounty_;
  std::chrono::system_clock::time_point dwellSince_{};
  std::optional<std::chrono::steady_clock::time_point> lastFixArrived_;
  std::optional<std::string> toldUnplaced_;  // the notice of the loss being told
};

// The text row 24 offers the move with.
std::string GpsOfferText(const std::string& county);

}  // namespace kvl
