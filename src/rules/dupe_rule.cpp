// The duplicate check against the log: a station counts once per band and mode, whatever
// it adds to its call before or after a "/".
#include "rules/dupe_rule.h"

#include "data/qso_text.h"
#include "data/station_call.h"

namespace kvl {

namespace {

// A "/" and every blank, punctuation or control character below it ends the base call.
constexpr unsigned char LastSeparator = 47;

}  // namespace

std::string SeqOfDupe(const LoggedStation& logged, const Qso& dupe) {
  const bool own = !logged.ownPosition || !dupe.position || dupe.position == logged.ownPosition;
  return own ? SeqText(dupe.seq) : std::to_string(*dupe.position) + "-" + SeqText(dupe.seq);
}

std::string BaseCall(std::string_view call) {
  std::size_t end = 0;
  while (end < call.size() && static_cast<unsigned char>(call[end]) > LastSeparator) ++end;
  return std::string(call.substr(0, end));
}

DupeResult CheckDupe(const LoggedStation& logged, std::string_view call, std::string_view mode, std::string_view band) {
  DupeResult result;
  const std::string station = StationCall(call);
  const Mode wantedMode = ModeOfText(mode);
  const Band wantedBand = BandOfText(band);
  bool firstOfScan = true;
  for (const Qso& qso : logged.qsos) {
    if (StationCall(qso.call) != station) return result;
    if (qso.mode == wantedMode && qso.band == wantedBand) {
      result.dupe = true;
      result.gmt = TimeText(qso.time);
      result.seq = SeqOfDupe(logged, qso);
      result.number = NumberText(qso.number);
      return result;
    }
    if (firstOfScan && !qso.location.empty()) result.defaultLocation = qso.location;
    firstOfScan = false;
  }
  // Only a search that went through every QSO the log gave depends on the log's whole answer.
  result.read = logged.read;
  return result;
}

std::string DupeMessage(const MultiplierChoice& choice, const DupeResult& dupe, std::string_view enteredCall) {
  if (choice.inState()) {
    return "Dupe! (worked at " + dupe.gmt + ", Seq " + dupe.seq + ", His nbr " + dupe.number +
           "). PgUp to see log entry.";
  }
  return "*** Warning - this is a dupe (unless " + std::string(enteredCall) + " has changed location)! ";
}

}  // namespace kvl
