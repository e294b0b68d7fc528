// The store comes first: only a QSO that is on disk is counted, marked, listed and written to KVL.DAT.
#include "station/qso_entry_store.h"

#include <cstdio>
#include <vector>

#include "data/qso_text.h"
#include "data/totals_file.h"
#include "rules/county_line.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "station/qso_utc_date.h"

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
void AddDateAndSentLocation(Qso& qso, const Program& p) {
  qso.date = DateOfText(QsoUtcDate(p.clock.now(), p.settings.gmtOffset, TimeText(qso.time)));
  // A setup never filled in holds zero bytes where the location goes: no location to send.
  const bool neverSetUp = p.settings.location.find('\0') != std::string::npos;
  qso.sentLocation = neverSetUp ? std::string() : p.settings.location;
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
Status CountStoredQso(Program& p, const Qso& qso, int n) {
  QsoEntryState& e = p.entry;
  ContestTotals& t = p.totals;
  if (n > 0) t.CountMultiplier(n);
  if (qso.newMultiplier) MarkMultiplierWorked(p, n);
  PushRecentQso(p, AsRecentQso(qso));
  p.panel.noteQso(DateText(qso.date), TimeText(qso.time));
  e.previousMode = e.mode;
  e.previousBand = e.band;
  ++t.QsoCount;
  ++t.LastSeq;
  const int mode = ModeIndex(e.mode);
  const int band = BandIndex(e.band);
  t.CountBandMode(mode, band);
  t.ComputeScore();
  return p.totalsFile.countQso(n, TotalsFile::BandModeRecord(band, mode), t.LastSeq);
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
StoreOutcome StoreQso(Program& p) {
  QsoEntryState& e = p.entry;
  const std::vector<LocationCheck> locations = CheckEnteredLocation(p.multipliers, e.location).locations;
  std::vector<Qso> qsos(locations.size());
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const int n = locations[i].multiplierNumber;
    const bool newMultiplier = n > 0 && p.totals.MultWorked[n] == 0 && (i == 0 || locations[0].multiplierNumber != n);
    qsos[i] = EnteredQso(e, e.nextSeq + static_cast<int>(i), locations[i].code, newMultiplier);
    AddDateAndSentLocation(qsos[i], p);
    qsos[i].frequencyHz = p.radio.frequencyFor(e.band);
  }
  if (Status inserted = p.log.insertAll(qsos); !inserted) return {false, inserted};
  p.backup.requestCopy(p.dataFile("KVL.MDB"));
  p.session.calls.add(CallText(qsos.front().call));
  SendWaitingChanges(p);

  Status written = Status::Ok();
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    Status counted = CountStoredQso(p, qsos[i], locations[i].multiplierNumber);
    if (written) written = std::move(counted);
  }

  DrawLogBox(p);
  DrawScoreBox(p);
  ForgetDefaults(e);
  return {true, written};
}

}  // namespace kvl
