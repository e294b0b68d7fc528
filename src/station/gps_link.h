// The GPS as the program sees it: the last reading taken on the loop, the county it falls in,
// one notice when there is no position, the panel's view of it, and the move to offer once the
// receiver has stood long enough in another county.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/gps_settings.h"
#include "data/qso.h"
#include "platform/gps_reader.h"
#include "rules/county_locator.h"
#include "station/panel_gps.h"

namespace kvl {

class EventLoop;
class NoticeQueue;
class Screen;
class StatusPanel;
struct StationSettings;

class GpsLink {
 public:
  // The receiver has to stay this long (by its own clock) in a county before the move is offered.
  static constexpr std::chrono::seconds Dwell{30};

  GpsLink(EventLoop& loop, Screen& screen, NoticeQueue& notices, StatusPanel& panel, const StationSettings& settings);

  // Reads the county shapes and starts the reader.
  void start(const GpsSettings& settings);
  // True once started: without a [gps] section nothing of the GPS exists.
  bool on() const { return reader_ != nullptr; }

  // Where the station stands now, for the QSO being stored; nothing without a fix.
  std::optional<StationPlace> place() const;

  // The county the station has stood in for Dwell, clear of its lines, when it is not the
  // station's and the operator follows the GPS; nothing otherwise.
  std::optional<std::string> movedTo() const;
  // The offer of the move for row 24 with `follow = ask`, or nothing while none is due.
  std::optional<std::string> offer() const;
  // The county F4 offers to type, the receiver's own, whatever its dwell; nothing without one.
  std::optional<std::string> countyNow() const;
  GpsFollow follow() const { return follow_; }

  // The two counties of the line the receiver is near, its own first; nothing clear of a line.
  std::optional<std::vector<std::string>> linePair() const;
  // Whether `typed` ("SCLA/SMAT", either order) names the line the receiver is near.
  bool isLinePair(std::string_view typed) const;
  // Takes such a pair as the station's; false, taking nothing, for any other text.
  bool takePair(std::string_view typed);
  // The counties each QSO is sent from while the station stands on a line: both, in the order
  // taken; empty when it sends one. Dropped, and told, once the receiver is clear of the line.
  const std::vector<std::string>& stationPair() const { return pair_; }
  void dropPair() { pair_.clear(); }

  GpsNote note() const;
  // True once after the GPS told a notice, for a wait that shows the GPS's news as it comes;
  // other notices keep to the next field set up.
  bool takeTold() { return std::exchange(told_, false); }

  // FollowTheGps's step: the move due with `follow = auto`, saved by `save` (false when KVL.SYS
  // could not be written, with the reason in `problem`).
  using SaveMove = std::function<bool(const std::string& county, std::string& problem)>;
  bool moveBetweenQsos(const SaveMove& save);

 private:
  void take(const GpsReading& reading);
  void countDwell(bool fixesGoOn);
  void tell(std::string text);
  void tellWhetherPlaced(const GpsReading& reading);
  void keepPairWhileOnItsLine();

  EventLoop& loop_;
  Screen& screen_;  // for row 24's notice, taken back when the fix comes back
  NoticeQueue& notices_;
  StatusPanel& panel_;
  const StationSettings& settings_;  // the station's own county, which F4 changes
  GpsFollow follow_ = GpsFollow::Ask;
  // Made at the start, so that a station without a GPS holds no shapes.
  std::unique_ptr<const BoundaryShapes> shapes_;
  std::unique_ptr<const CountyLocator> locator_;
  std::unique_ptr<GpsReader> reader_;
  GpsReading reading_;
  CountyFix county_;
  // Where the receiver has been since when, by its clock.
  std::string dwellCounty_;
  std::chrono::system_clock::time_point dwellSince_{};
  std::optional<std::chrono::steady_clock::time_point> lastFixArrived_;
  std::optional<std::string> toldUnplaced_;  // the notice of the loss being told
  std::vector<GpsState> toldSinceFix_;       // the troubles told since the last fix
  bool told_ = false;                        // a notice posted that no wait has shown yet
  std::vector<std::string> pair_;
  std::string refusedMove_;  // the county an automatic move could not be saved for, told once
};

// The text row 24 offers the move with.
std::string GpsOfferText(const std::string& county);
// Row 24's answer to a pair taken ("SCLA/SMAT"), which holds only while the pair does.
std::string StationOnLineText(const std::string& pair);

class Station;
// With `follow = auto`, between two QSOs: moves the station to the county the receiver has
// stood in long enough, saves KVL.SYS as F4 does and says so among the notices. Never to a
// pair, never from a line the station has taken both counties of, and only by the KVL that
// holds the log and an in-state station. True when it told something.
bool FollowTheGps(Station& station);

}  // namespace kvl
