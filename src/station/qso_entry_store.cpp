// The store comes first: only a QSO that is on disk is counted, marked, listed and written to KVL.DAT.
#include "station/qso_entry_store.h"

#include <cstdio>
#include <vector>

#include "data/qso_text.h"
#include "data/totals_file.h"
#include "rules/county_line.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "station/qso_entry_state.h"
#include "station/qso_utc_date.h"
#include "station/recent_qsos.h"
#include "station/shared_log_feed.h"
#include "station/station.h"

namespace kvl {
namespace {

Qso EnteredQso(const QsoEntryState& e, int seq, const std::string& location, bool newMultiplier) {
  Qso qso;
  qso.seq = seq;
  qso.mode = ModeOfText(e.mode);
  qso.band = BandOfText(e.band);
  qso.time = TimeOfText(e.time);
  qso.call = e.call;
  qso.number = NumberOfText(e.number);
  qso.location = location;
  qso.newMultiplier = newMultiplier;
  return qso;
}

// What the eight columns cannot hold: the day the QSO was made and where this station was.
void AddDateAndSentLocation(Qso& qso, Clock& clock, const StationSettings& settings) {
  qso.date = DateOfText(QsoUtcDate(clock.now(), settings.gmtOffset, TimeText(qso.time)));
  // A setup never filled in holds zero bytes where the location goes: no location to send.
  const bool neverSetUp = settings.location.find('\0') != std::string::npos;
  qso.sentLocation = neverSetUp ? std::string() : settings.location;
}

RecentQso AsRecentQso(const Qso& stored) {
  RecentQso qso;
  qso.mode = ModeText(stored.mode);
  qso.band = BandText(stored.band);
  qso.callsign = CallText(stored.call);
  qso.time = TimeText(stored.time);
  qso.number = NumberText(stored.number);
  qso.multiplier = LocationText(stored.location);
  return qso;
}

void ForgetDefaults(QsoEntryState& e) {
  e.defaultCall.clear();
  e.defaultNumber.clear();
  e.defaultLocation.clear();
  e.call.clear();
}

// Counts one stored QSO of multiplier n in every total, on the screen and in KVL.DAT.
Status CountStoredQso(Station& station, QsoEntryState& e, RecentQsos& recent, const Qso& qso, int n) {
  ContestTotals& t = station.session.totals;
  if (n > 0) t.CountMultiplier(n);
  if (qso.newMultiplier) MarkMultiplierWorked(station, n);
  PushRecentQso(recent, AsRecentQso(qso), t.LastSeq);
  station.panel.noteQso(DateText(qso.date), TimeText(qso.time));
  e.previousMode = e.mode;
  e.previousBand = e.band;
  ++t.QsoCount;
  ++t.LastSeq;
  const int mode = ModeIndex(e.mode);
  const int band = BandIndex(e.band);
  t.CountBandMode(mode, band);
  t.ComputeScore();
  return station.session.totalsFile.countQso(n, TotalsFile::BandModeRecord(band, mode), t.LastSeq);
}

}  // namespace

std::string TimeStamp(const LocalTime& now, int gmtOffset) {
  // The setup accepts offsets beyond a day; the hours must stay a time of day whatever it holds.
  const int hours = ((now.hour + gmtOffset) % 24 + 24) % 24;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", hours, now.minute);
  return text;
}

// A county line is two QSOs, one per county, stored together or not at all.
StoreOutcome StoreQso(Station& station, QsoEntryState& e, RecentQsos& recent) {
  const std::vector<LocationCheck> locations = CheckEnteredLocation(station.multipliers, e.location).locations;
  std::vector<Qso> qsos(locations.size());
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const int n = locations[i].multiplierNumber;
    const bool newMultiplier =
        n > 0 && station.session.totals.MultWorked[n] == 0 && (i == 0 || locations[0].multiplierNumber != n);
    qsos[i] = EnteredQso(e, e.nextSeq + static_cast<int>(i), locations[i].code, newMultiplier);
    AddDateAndSentLocation(qsos[i], station.clock, station.settings);
    qsos[i].frequencyHz = station.radio.frequencyFor(e.band);
    qsos[i].madeFrom = station.gps.place();
  }
  if (Status inserted = station.session.log.insertAll(qsos); !inserted) return {false, inserted};
  station.backup.requestCopy(station.dataFile("KVL.MDB"));
  station.session.calls.add(CallText(qsos.front().call));
  SendWaitingChanges(station);

  Status written = Status::Ok();
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    Status counted = CountStoredQso(station, e, recent, qsos[i], locations[i].multiplierNumber);
    if (written) written = std::move(counted);
  }

  DrawLogBox(station.screen, MainScreenColorsOf(station.settings), recent);
  DrawScoreBox(station);
  ForgetDefaults(e);
  return {true, written};
}

}  // namespace kvl
