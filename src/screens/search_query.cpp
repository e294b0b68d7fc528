// The index choice and the record tests of the log search.
#include "screens/search_query.h"

#include "data/qso_text.h"

namespace kvl {
namespace {

// Only a mismatch in the field that orders the walk rules out the records still to come; a
// mismatch in another field concerns this record alone.
Match FailedOn(ScanKey field, ScanKey scanKey) { return field == scanKey ? Match::End : Match::Skip; }

}  // namespace

SearchPlan ChooseSearchPlan(const SearchParameters& q) {
  if (q.lookup) return {LogOrder::Call, {q.call}, ScanKey::Call};
  bool mode = !q.mode.empty(), band = !q.band.empty(), call = !q.call.empty(), mult = !q.multiplier.empty();
  // "0000" is the lowest four-digit number, so the walk starts at the front, and with no parameter
  // to fail every record is shown.
  if (!mode && !band && !call && !mult) return {LogOrder::Seq, {"0000"}, ScanKey::Sequence};
  // Band and call only bring the seek closer. The scan key stays Mode, so a record on another band
  // is skipped and one in another mode ends the walk.
  if (mode && band && call) return {LogOrder::ModeBandCall, {q.mode, q.band, q.call}, ScanKey::Mode};
  if (mode && band) return {LogOrder::ModeBandCall, {q.mode, q.band}, ScanKey::Mode};
  if (mode) return {LogOrder::Mode, {q.mode}, ScanKey::Mode};
  if (band) return {LogOrder::Band, {q.band}, ScanKey::Band};
  if (call) return {LogOrder::Call, {q.call}, ScanKey::Call};
  return {LogOrder::Multiplier, {q.multiplier}, ScanKey::Multiplier};
}

Match MatchRecord(const SearchParameters& q, ScanKey scanKey, const Qso& qso) {
  const std::string& call = qso.call;
  const std::string& multiplier = qso.location;
  if (q.lookup && call != q.call) return Match::End;
  // The tests stand in the order in which ChooseSearchPlan picks the scan key, so that field is
  // judged first and a Skip cannot hide an End.
  if (!q.mode.empty() && ModeText(qso.mode) != q.mode) return FailedOn(ScanKey::Mode, scanKey);
  if (!q.band.empty() && BandText(qso.band) != q.band) return FailedOn(ScanKey::Band, scanKey);
  if (!q.lookup && !q.call.empty() && !call.starts_with(q.call)) return FailedOn(ScanKey::Call, scanKey);
  if (!q.multiplier.empty() && !multiplier.starts_with(q.multiplier)) return FailedOn(ScanKey::Multiplier, scanKey);
  return Match::Show;
}

}  // namespace kvl
