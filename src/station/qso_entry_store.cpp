// The store comes first: only a QSO that is on disk is counted, marked, listed and written to KVL.DAT.
#include "station/qso_entry_store.h"

#include <cstdio>
#include <vector>

#include "data/text.h"
#include "data/totals_file.h"
#include "rules/county_line.h"
#include "rules/vocabulary.h"
#include "station/main_screen.h"
#include "station/qso_utc_date.h"

namespace kvl {
namespace {

void FillRecord(QsoRecord& record, const QsoEntryState& e, int seq, const std::string& location, bool newMultiplier) {
  record.setSeq(FourDigits(seq));
  record.setMode(e.mode);
  record.setBand(e.band);
  record.setGmt(e.time);
  record.setCallsign(e.call);
  record.setNumber(e.number);
  record.setMultiplier(location);
  record.setNewMult(newMultiplier ? "*" : " ");
}

// What the eight columns cannot hold: the day the QSO was made and where this station was.
void FillDateAndSentLocation(QsoRecord& record, const Program& p) {
  record.QsoDate = QsoUtcDate(p.clock.now(), p.settings.gmtOffset, record.Gmt);
  // A setup never filled in holds zero bytes where the location goes: no location to send.
  const bool neverSetUp = p.settings.location.find('\0') != std::string::npos;
  record.SentLocation = neverSetUp ? std::string() : p.settings.location;
}

RecentQso AsRecentQso(const QsoRecord& record) {
  RecentQso qso;
  qso.mode = record.Mode;
  qso.band = record.Band;
  qso.callsign = record.Callsign;
  qso.time = record.Gmt;
  qso.number = record.Number;
  qso.multiplier = record.Multiplier;
  return qso;
}

void ForgetDefaults(QsoEntryState& e) {
  e.defaultCall.clear();
  e.defaultNumber.clear();
  e.defaultLocation.clear();
  e.call.clear();
}

// Counts one stored QSO of multiplier n in every total, on the screen and in KVL.DAT.
Status CountStoredQso(Program& p, const QsoRecord& record, int n) {
  QsoEntryState& e = p.entry;
  ContestTotals& t = p.totals;
  if (n > 0) t.CountMultiplier(n);
  if (record.NewMult == "*") MarkMultiplierWorked(p, n);
  PushRecentQso(p, AsRecentQso(record));
  p.panel.noteQso(record.QsoDate, record.Gmt);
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
  std::vector<QsoRecord> records(locations.size());
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const int n = locations[i].multiplierNumber;
    const bool newMultiplier = n > 0 && p.totals.MultWorked[n] == 0 && (i == 0 || locations[0].multiplierNumber != n);
    FillRecord(records[i], e, e.nextSeq + static_cast<int>(i), locations[i].code, newMultiplier);
    FillDateAndSentLocation(records[i], p);
    records[i].Freq = p.radio.freqColumnFor(e.band);
  }
  if (Status inserted = p.log.insertAll(records); !inserted) return {false, inserted};
  p.backup.requestCopy(p.dataFile("KVL.MDB"));
  p.session.calls.add(records.front().Callsign);
  SendWaitingChanges(p);

  Status written = Status::Ok();
  for (std::size_t i = 0; i < records.size(); ++i) {
    Status counted = CountStoredQso(p, records[i], locations[i].multiplierNumber);
    if (written) written = std::move(counted);
  }

  DrawLogBox(p);
  DrawScoreBox(p);
  ForgetDefaults(e);
  return {true, written};
}

}  // namespace kvl
