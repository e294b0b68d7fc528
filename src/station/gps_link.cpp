// A reading reaches the program only here, on the loop's thread, so the entry line and the
// panel never see the position change under them.
#include "station/gps_link.h"

#include <cmath>

#include "data/setup_file.h"
#include "station/notice_queue.h"
#include "station/status_panel.h"

namespace kvl {
namespace {

std::int32_t Microdegrees(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 1e6)); }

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

void GpsLink::start(const GpsSettings& settings, CountyOfPosition locate) {
  follow_ = settings.follow;
  locate_ = std::move(locate);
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

std::optional<std::string> GpsLink::offer() const {
  const std::optional<std::string> county = movedTo();
  if (!county) return std::nullopt;
  return GpsOfferText(*county);
}

GpsNote GpsLink::note() const {
  GpsNote shown{reading_.state, county_.where, county_.line, std::nullopt, reading_.problem};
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
  reading_ = reading;
  if (newFix) {
    lastFixArrived_ = std::chrono::steady_clock::now();
    if (locate_) county_ = locate_(reading.latDegrees, reading.lonDegrees);
    if (county_.county != dwellCounty_) {
      dwellCounty_ = county_.county;
      dwellSince_ = reading.fixTime;
    }
  }
  tellWhetherPlaced(reading);
  panel_.draw();
}

// Once per loss, as the radio's: a receiver that stays without a fix would otherwise cover
// row 24 every second. A fix back takes the notice back, from the queue or from row 24.
void GpsLink::tellWhetherPlaced(const GpsReading& reading) {
  const std::string text = UnplacedText(reading);
  if (text.empty()) {
    if (reading.state == GpsState::Fix && toldUnplaced_) WithdrawNotice(screen_, notices_, *toldUnplaced_);
    if (reading.state == GpsState::Fix) toldUnplaced_.reset();
    return;
  }
  if (toldUnplaced_ == text) return;
  if (toldUnplaced_) WithdrawNotice(screen_, notices_, *toldUnplaced_);
  toldUnplaced_ = text;
  notices_.post(text);
}

std::string GpsOfferText(const std::string& county) {
  return "GPS: now in " + county + ". F4 Enter moves the station to " + county;
}

}  // namespace kvl
