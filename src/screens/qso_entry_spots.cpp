// The QSO's own stored frequency is the one spotted; a QSO stored without one takes the radio's
// while it is still on that band, so a spot never names a frequency the station was not on.
#include "screens/qso_entry_spots.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/text.h"
#include "rules/cluster_spot.h"
#include "rules/vocabulary.h"
#include "station/band_map.h"
#include "station/log_session.h"
#include "station/logged_station.h"
#include "station/notice_queue.h"
#include "station/open_log.h"
#include "station/radio_link.h"
#include "station/station.h"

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
  const bool county = MultiplierNumber({"", &CountyList}, location) != 0;
  return county && IsMobile(BandMapSourcesOf(p.station), TrimRight(last.callsign)) ? location : "";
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

}  // namespace kvl
