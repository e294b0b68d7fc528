// The duplicate check against the log: a station counts once per band and mode, whatever
// it adds to its call before or after a "/".
#include "rules/dupe_rule.h"

#include "data/station_call.h"
#include "data/text.h"

namespace kvl {

namespace {

// A "/" and every blank, punctuation or control character below it ends the base call.
constexpr unsigned char LastSeparator = 47;

}  // namespace

std::string SeqOfDupe(const LoggedStation& logged, const QsoRecord& dupe) {
  const bool own = !logged.ownPosition || dupe.Position == std::to_string(*logged.ownPosition);
  return own ? dupe.Seq : dupe.Position + "-" + dupe.Seq;
}

std::string BaseCall(std::string_view call) {
  std::size_t end = 0;
  while (end < call.size() && static_cast<unsigned char>(call[end]) > LastSeparator) ++end;
  return std::string(call.substr(0, end));
}

DupeResult CheckDupe(const LoggedStation& logged, std::string_view call, std::string_view mode, std::string_view band) {
  DupeResult result;
  const std::string station = StationCall(call);
  const std::string wantedMode = FixedWidth(mode, QsoRecord::ModeWidth);
  const std::string wantedBand = FixedWidth(band, QsoRecord::BandWidth);
  bool firstOfScan = true;
  for (const QsoRecord& qso : logged.qsos) {
    if (StationCall(qso.Callsign) != station) return result;
    if (qso.Mode == wantedMode && qso.Band == wantedBand) {
      result.dupe = true;
      result.gmt = qso.Gmt;
      result.seq = SeqOfDupe(logged, qso);
      result.number = qso.Number;
      return result;
    }
    if (firstOfScan) {
      std::string location = TrimRight(qso.Multiplier);
      if (!location.empty()) result.defaultLocation = std::move(location);
    }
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
