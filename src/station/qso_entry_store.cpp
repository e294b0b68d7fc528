// The store comes first: only a QSO that is on disk is counted, marked, listed and written to KVL.DAT.
#include "station/qso_entry_store.h"

#include <algorithm>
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

// What the eight columns cannot hold: the day the QSO was made.
void AddDate(Qso& qso, Clock& clock, const StationSettings& settings) {
  qso.date = DateOfText(QsoUtcDate(clock.now(), settings.gmtOffset, TimeText(qso.time)));
}

// The counties this station sends each QSO from: both of the line it stands on, or its one.
std::vector<std::string> SentLocations(const Station& station) {
  if (!station.gps.stationPair().empty()) return station.gps.stationPair();
  // A setup never filled in holds zero bytes where the location goes: no location to send.
  const bool neverSetUp = station.settings.location.find('\0') != std::string::npos;
  return {neverSetUp ? std::string() : station.settings.location};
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

// A county line, received or sent, is a QSO per pair of counties, stored together or not at all.
StoreOutcome StoreQso(Station& station, QsoEntryState& e, RecentQsos& recent) {
  const std::vector<LocationCheck> received = CheckEnteredLocation(station.multipliers, e.location).locations;
  const std::vector<std::string> sent = SentLocations(station);
  std::vector<Qso> qsos;
  std::vector<int> multipliers;  // each QSO's multiplier number
  for (const LocationCheck& location : received) {
    for (const std::string& from : sent) {
      const int n = location.multiplierNumber;
      // Only the first QSO of the batch for a multiplier not worked yet is its new one.
      const bool newMultiplier = n > 0 && station.session.totals.MultWorked[n] == 0 &&
                                 std::find(multipliers.begin(), multipliers.end(), n) == multipliers.end();
      Qso qso = EnteredQso(e, e.nextSeq + static_cast<int>(qsos.size()), location.code, newMultiplier);
      AddDate(qso, station.clock, station.settings);
      qso.sentLocation = from;
      qso.frequencyHz = station.radio.frequencyFor(e.band);
      qso.madeFrom = station.gps.place();
      qsos.push_back(std::move(qso));
      multipliers.push_back(n);
    }
  }
  if (Status inserted = station.session.log.insertAll(qsos); !inserted) return {false, inserted};
  station.backup.requestCopy(station.dataFile("KVL.MDB"));
  station.session.calls.add(CallText(qsos.front().call));
  SendWaitingChanges(station);

  Status written = Status::Ok();
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    Status counted = CountStoredQso(station, e, recent, qsos[i], multipliers[i]);
    if (written) written = std::move(counted);
  }

  DrawLogBox(station.screen, MainScreenColorsOf(station.settings), recent);
  DrawScoreBox(station);
  ForgetDefaults(e);
  return {true, written};
}

}  // namespace kvl
