// The store comes first: only a QSO that is on disk is counted, marked, listed and written to KVL.DAT.
#include "console/qso_entry_store.h"

#include <cstdio>

#include "console/main_screen.h"
#include "data/totals_file.h"
#include "rules/vocabulary.h"

namespace kvl {
namespace {

void FillRecord(QsoRecord& record, const QsoEntryState& e, bool newMultiplier) {
  record.setSeq(e.nextSeqText);
  record.setMode(e.mode);
  record.setBand(e.band);
  record.setGmt(e.time);
  record.setCallsign(e.call);
  record.setNumber(e.number);
  record.setMultiplier(e.location);
  record.setNewMult(newMultiplier ? "*" : " ");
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

// Mode and band are left alone, so the next QSO starts with them.
void ForgetDefaults(QsoEntryState& e) {
  e.defaultCall.clear();
  e.defaultNumber.clear();
  e.defaultLocation.clear();
  e.call.clear();
}

}  // namespace

// The remainder keeps the sign in C++, hence the second + 24: hour 2 with offset -5 gives -3, then
// 21, while hour 23 with offset 5 gives 4.
std::string TimeStamp(const LocalTime& now, int gmtOffset) {
  // The setup accepts offsets beyond a day; the hours must stay a time of day whatever it holds.
  const int hours = ((now.hour + gmtOffset) % 24 + 24) % 24;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", hours, now.minute);
  return text;
}

StoreOutcome StoreQso(Program& p) {
  QsoEntryState& e = p.entry;
  ContestTotals& t = p.totals;

  const int n = e.multiplierNumber;
  // Read before the totals change below, so it tells whether this QSO is the first for its
  // multiplier. Zero means no multiplier and skips the lookup.
  const bool newMultiplier = n > 0 && t.MultWorked[n] == 0;
  FillRecord(p.record, e, newMultiplier);
  // On failure the totals and the entry are still untouched, so the same QSO can be stored again.
  if (Status inserted = p.log.insert(p.record); !inserted) return {false, inserted};
  p.backup.requestCopy(p.dataFile("KVL.MDB"));
  SendWaitingChanges(p);

  if (n > 0) t.CountMultiplier(n);
  if (newMultiplier) MarkMultiplierWorked(p, n);
  PushRecentQso(p, AsRecentQso(p.record));
  p.panel.noteQso(p.record.Gmt);
  e.previousMode = e.mode;
  e.previousBand = e.band;
  ++t.QsoCount;
  ++t.LastSeq;
  const int mode = ModeIndex(e.mode);
  const int band = BandIndex(e.band);
  t.CountBandMode(mode, band);
  t.ComputeScore();
  // LastSeq is already raised here, so the file gets the new number. A failed write does not undo
  // the QSO: the outcome is still true, with this status beside it, and storing again would log it
  // twice.
  Status written = p.totalsFile.countQso(n, TotalsFile::BandModeRecord(band, mode), t.LastSeq);

  DrawLogBox(p);
  DrawScoreBox(p);
  ForgetDefaults(e);
  return {true, written};
}

}  // namespace kvl
