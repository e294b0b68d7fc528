// The QSO's own stored frequency is the one spotted; a QSO stored without one takes the radio's
// while it is still on that band, so a spot never names a frequency the station was not on.
#include "screens/qso_entry_spots.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/text.h"
#include "rules/cluster_spot.h"
#include "rules/location_dupe.h"
#include "rules/vocabulary.h"
#include "station/band_map.h"
#include "station/log_session.h"
#include "station/logged_station.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/qso_entry_state.h"
#include "station/radio_link.h"
#include "station/station.h"
#include "station/status_panel.h"

namespace kvl {
namespace {

std::optional<std::int64_t> FrequencyOf(const QsoEntryContext& p, const RecentQso& last) {
  const LoggedStation logged = ReadLoggedStation(p.log.store(), last.callsign, p.session.totals.QsoCount);
  const auto stored = std::find_if(logged.qsos.rbegin(), logged.qsos.rend(), [&](const Qso& qso) {
    return qso.seq == last.seq && qso.call == TrimRight(last.callsign) && qso.frequencyHz;
  });
  if (stored != logged.qsos.rend()) return stored->frequencyHz;
  return p.radio.frequencyFor(last.band);
}

std::string CommentOf(const QsoEntryContext& p, const RecentQso& last) {
  const std::string location = TrimRight(last.multiplier);
  if (MultiplierNumber({"", &CountyList}, location) == 0) return "";
  const std::string call = TrimRight(last.callsign);
  const LoggedStation logged = ReadLoggedStation(p.log.store(), call, p.session.totals.QsoCount);
  return IsMobile(BandMapSourcesOf(p.station), logged, call) ? location : "";
}

}  // namespace

void SendSpotOfLastQso(const QsoEntryContext& p) {
  const RecentQso& last = p.recent.front();
  if (last.empty()) {
    p.notices.post("No QSO to spot yet");
    return;
  }
  const std::optional<std::int64_t> hz = FrequencyOf(p, last);
  const std::string call = TrimRight(last.callsign);
  if (!hz) {
    p.notices.post("No frequency to spot " + call + " on: the QSO has none and the radio is off its band");
    return;
  }
  const std::string command = SpotCommand(*hz, call, CommentOf(p, last));
  if (p.station.cluster.send(command))
    p.notices.post("Spot sent: " + command);
  else
    p.notices.post("Spot not sent: the cluster is not connected");
}

void ShowMobileCounties(const QsoEntryContext& p, const LoggedStation& logged) {
  const QsoEntryState& e = p.entry;
  if (!p.station.cluster.on() || p.multipliers.inState()) return;
  const BandMapSources sources = BandMapSourcesOf(p.station);
  if (!IsMobile(sources, logged, e.call)) return;
  MobileNote note{e.call, e.band, e.mode, {}, {}, LocationsNow(sources, e.call)};
  for (const WorkedLocation& worked : LocationsWorked(logged, e.call, e.mode, e.band).worked)
    note.locations.push_back(worked.location);
  p.panel.noteMobile(std::move(note));
}

}  // namespace kvl
