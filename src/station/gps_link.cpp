// A reading reaches the program only here, on the loop's thread, so the entry line and the
// panel never see the position change under them.
#include "station/gps_link.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "data/setup_file.h"
#include "station/notice_queue.h"
#include "station/station.h"
#include "station/status_panel.h"

namespace kvl {
namespace {

std::int32_t Microdegrees(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 1e6)); }

std::string WhereText(const CountyFix& fix) {
  if (!fix.county.empty()) return fix.county;
  return fix.state.empty() ? PlaceText(fix) : PlaceText(fix) + " (" + fix.state + ")";
}

// The nearest line and the county across it, near or far.
std::string LineText(const CountyFix& fix) {
  if (fix.county.empty() || fix.across.empty()) return "";
  if (fix.nearLine()) return NearLineText(fix);
  char km[16];
  std::snprintf(km, sizeof km, "%.1f", fix.lineKm);
  return fix.across + " line " + km + " km";
}

std::string UnplacedText(const GpsReading& reading) {
  switch (reading.state) {
    case GpsState::NoGpsd:
      return "GPS: " + reading.problem;
    case GpsState::NoReceiver:
      return "GPS: gpsd has no receiver";
    case GpsState::NoFix:
      return "GPS: the receiver has no fix";
    case GpsState::Connecting:
    case GpsState::Fix:
      break;
  }
  return "";
}

}  // namespace

GpsLink::GpsLink(EventLoop& loop, Screen& screen, NoticeQueue& notices, StatusPanel& panel,
                 const StationSettings& settings)
    : loop_(loop), screen_(screen), notices_(notices), panel_(panel), settings_(settings) {}

void GpsLink::start(const GpsSettings& settings) {
  follow_ = settings.follow;
  shapes_ = std::make_unique<const BoundaryShapes>();
  locator_ = std::make_unique<const CountyLocator>(*shapes_);
  reader_ =
      std::make_unique<GpsReader>(GpsServer{settings.host, settings.port}, loop_, [this] { take(reader_->reading()); });
  panel_.showGps([this] { return note(); });
}

std::optional<StationPlace> GpsLink::place() const {
  if (reading_.state != GpsState::Fix) return std::nullopt;
  return StationPlace{Microdegrees(reading_.latDegrees), Microdegrees(reading_.lonDegrees)};
}

std::optional<std::string> GpsLink::countyNow() const {
  if (reading_.state != GpsState::Fix || county_.county.empty()) return std::nullopt;
  return county_.county;
}

std::optional<std::string> GpsLink::movedTo() const {
  if (follow_ == GpsFollow::Off || reading_.state != GpsState::Fix || dwellCounty_.empty()) return std::nullopt;
  if (dwellCounty_ == settings_.location || reading_.fixTime - dwellSince_ < Dwell) return std::nullopt;
  return dwellCounty_;
}

// Under auto the move is made, not offered.
std::optional<std::string> GpsLink::offer() const {
  if (follow_ != GpsFollow::Ask) return std::nullopt;
  const std::optional<std::string> county = movedTo();
  if (!county) return std::nullopt;
  return GpsOfferText(*county);
}

GpsNote GpsLink::note() const {
  GpsNote shown{reading_.state, WhereText(county_), LineText(county_),
                std::nullopt,   reading_.problem,   pair_.empty() ? std::string() : pair_[0] + "/" + pair_[1]};
  if (lastFixArrived_) {
    const auto age = std::chrono::steady_clock::now() - *lastFixArrived_;
    shown.fixAgeSeconds = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(age).count());
  }
  return shown;
}

void GpsLink::take(const GpsReading& reading) {
  const bool newFix = reading.state == GpsState::Fix &&
                      (reading_.state != GpsState::Fix || reading.fixTime != reading_.fixTime ||
                       reading.latDegrees != reading_.latDegrees || reading.lonDegrees != reading_.lonDegrees);
  const bool fixesGoOn = reading_.state == GpsState::Fix && reading.fixesSince == reading_.fixesSince;
  reading_ = reading;
  if (newFix) {
    lastFixArrived_ = std::chrono::steady_clock::now();
    county_ = locator_->locate(GeoPoint{reading.lonDegrees, reading.latDegrees});
    countDwell(fixesGoOn);
  }
  tellWhetherPlaced(reading);
  if (newFix) keepPairWhileOnItsLine();
  panel_.draw();
}

// The dwell counts the receiver's time over fixes that follow each other: after a gap (the
// start, a lost fix, gpsd away) or a clock that went back, the time before is no one's, and
// the stay begins at the first fix after it, which the loop may not have seen.
void GpsLink::countDwell(bool fixesGoOn) {
  // Near a line the shapes cannot tell the county: the time there counts for neither.
  const std::string county = county_.nearLine() ? std::string() : county_.county;
  if (county == dwellCounty_ && fixesGoOn) return;
  dwellCounty_ = county;
  dwellSince_ = fixesGoOn ? reading_.fixTime : reading_.fixesSince;
}

std::optional<std::vector<std::string>> GpsLink::linePair() const {
  if (reading_.state != GpsState::Fix || county_.county.empty() || !county_.nearLine()) return std::nullopt;
  return std::vector<std::string>{county_.county, county_.across};
}

bool GpsLink::isLinePair(std::string_view typed) const {
  const std::optional<std::vector<std::string>> near = linePair();
  const std::size_t slash = typed.find('/');
  if (!near || slash == std::string_view::npos) return false;
  const std::string_view first = typed.substr(0, slash), second = typed.substr(slash + 1);
  return (first == (*near)[0] && second == (*near)[1]) || (first == (*near)[1] && second == (*near)[0]);
}

bool GpsLink::takePair(std::string_view typed) {
  if (!isLinePair(typed)) return false;
  const std::size_t slash = typed.find('/');
  pair_ = {std::string(typed.substr(0, slash)), std::string(typed.substr(slash + 1))};
  return true;
}

// A pair taken on a line is the station's only while it stands there: a QSO from elsewhere
// sent for both counties would be a busted QSO for one of them.
void GpsLink::keepPairWhileOnItsLine() {
  if (pair_.empty()) return;
  const std::optional<std::vector<std::string>> near = linePair();
  const bool onIt = near && std::is_permutation(near->begin(), near->end(), pair_.begin(), pair_.end());
  if (onIt) return;
  const std::string pair = pair_[0] + "/" + pair_[1];
  WithdrawNotice(screen_, notices_, StationOnLineText(pair));
  tell("GPS: clear of the " + pair + " line, QSOs sent from " + settings_.location);
  pair_.clear();
}

// Each trouble once per loss, as the radio's: gpsd retried every few seconds, or a receiver
// that stays without a fix, would otherwise cover row 24 again and again. A fix back takes
// the notice back, from the queue or from row 24, and makes each trouble worth telling again.
void GpsLink::tellWhetherPlaced(const GpsReading& reading) {
  if (reading.state == GpsState::Fix) {
    if (toldUnplaced_) WithdrawNotice(screen_, notices_, *toldUnplaced_);
    toldUnplaced_.reset();
    toldSinceFix_.clear();
    return;
  }
  const std::string text = UnplacedText(reading);
  if (text.empty() || std::ranges::find(toldSinceFix_, reading.state) != toldSinceFix_.end()) return;
  if (toldUnplaced_) WithdrawNotice(screen_, notices_, *toldUnplaced_);
  toldUnplaced_ = text;
  toldSinceFix_.push_back(reading.state);
  tell(text);
}

std::string GpsOfferText(const std::string& county) {
  return "GPS: now in " + county + ". F4 Enter moves the station to " + county;
}

void GpsLink::tell(std::string text) {
  notices_.post(std::move(text));
  told_ = true;
}

std::string StationOnLineText(const std::string& pair) {
  return "Station on the " + pair + " line: each QSO is logged for both";
}

bool GpsLink::moveBetweenQsos(const SaveMove& save) {
  if (follow_ != GpsFollow::Auto || !pair_.empty()) return false;
  const std::optional<std::string> county = movedTo();
  if (!county || *county == refusedMove_) return false;
  std::string problem;
  if (!save(*county, problem)) {
    refusedMove_ = *county;
    tell("GPS: station not moved to " + *county + ", KVL.SYS not saved: " + problem);
    return true;
  }
  refusedMove_.clear();
  tell("GPS: station moved to " + *county);
  panel_.draw();
  return true;
}

bool FollowTheGps(Station& station) {
  // KVL.SYS goes with the log: only the KVL that holds it writes the setup.
  if (!station.gps.on() || !station.multipliers.inState() || !station.session.owns()) return false;
  return station.gps.moveBetweenQsos([&station](const std::string& county, std::string& problem) {
    const std::string before = station.settings.location;
    station.settings.location = county;
    const Status saved = station.setupFile.writeRecord(BuildSetupRecord(station.settings));
    if (saved) return true;
    station.settings.location = before;
    problem = saved.message();
    return false;
  });
}

}  // namespace kvl
