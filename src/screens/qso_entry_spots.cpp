// The QSO's own stored frequency is the one spotted; a QSO stored without one takes the radio's
// while it is still on that band, so a spot never names a frequency the station was not on.
#include "screens/qso_entry_spots.h"

#include <optional>
#include <string>

#include "data/qso_text.h"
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

// The log's last QSO of this position (every QSO, in a log of one position), so that a QSO of
// an earlier run is spotted too. Row 24 says why there is none.
std::optional<Qso> LastQsoOfLog(const QsoEntryContext& p) {
  LogStore& log = p.log.store();
  const std::optional<int> highest = log.highestSeq();
  if (!highest) {
    p.notices.post("Spot not sent: the log cannot be read: " + log.readStatus().message());
    return std::nullopt;
  }
  if (*highest > 0) {
    const LogStore::QsoCursor last = log.findBySeq(SeqText(*highest));
    if (!last.atEnd()) return last.qso();
    if (!last.read()) {
      p.notices.post("Spot not sent: the log cannot be read: " + last.read().message());
      return std::nullopt;
    }
  }
  p.notices.post("No QSO to spot yet");
  return std::nullopt;
}

std::optional<std::int64_t> FrequencyOf(const QsoEntryContext& p, const Qso& last) {
  if (last.frequencyHz) return last.frequencyHz;
  return p.radio.frequencyFor(BandText(last.band));
}

std::string CommentOf(const QsoEntryContext& p, const Qso& last) {
  const std::string location = TrimRight(last.location);
  if (MultiplierNumber({"", &CountyList}, location) == 0) return "";
  const std::string call = TrimRight(last.call);
  const LoggedStation logged = ReadLoggedStation(p.log.store(), call, p.session.totals.QsoCount);
  return IsMobile(BandMapSourcesOf(p.station), logged, call) ? location : "";
}

}  // namespace

void SendSpotOfLastQso(const QsoEntryContext& p) {
  const std::optional<Qso> last = LastQsoOfLog(p);
  if (!last) return;
  const std::string call = TrimRight(last->call);
  if (!IsWholeCall(call)) {
    p.notices.post("Spot not sent: " + call + " is not a whole call");
    return;
  }
  const std::optional<std::int64_t> hz = FrequencyOf(p, *last);
  if (!hz) {
    p.notices.post("No frequency to spot " + call + " on: the QSO has none and the radio is off its band");
    return;
  }
  const std::string command = SpotCommand(*hz, call, CommentOf(p, *last));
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
