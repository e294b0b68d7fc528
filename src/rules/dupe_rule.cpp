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

std::string SeqOfDupe(const LogStore& log, const QsoRecord& dupe) {
  return log.isOwnQso(dupe) ? dupe.Seq : dupe.Position + "-" + dupe.Seq;
}

std::string BaseCall(std::string_view call) {
  std::size_t end = 0;
  while (end < call.size() && static_cast<unsigned char>(call[end]) > LastSeparator) ++end;
  return std::string(call.substr(0, end));
}

DupeResult CheckDupe(LogStore& log, QsoRecord& buffer, std::string_view call, std::string_view mode,
                     std::string_view band, std::int32_t qsoCount) {
  DupeResult result;
  if (qsoCount <= 0) return result;

  const std::string station = StationCall(call);
  const std::string wantedMode = FixedWidth(mode, QsoRecord::ModeWidth);
  const std::string wantedBand = FixedWidth(band, QsoRecord::BandWidth);
  log.setCurrentIndex(LogIndex::Baseidx);
  log.seek({station});
  // The station's QSOs are adjacent in Baseidx, so the scan meets all of them and stops at
  // the first QSO of another station.
  bool firstOfScan = true;
  while (!log.endOfTable()) {
    log.retrieve(buffer);
    if (StationCall(buffer.Callsign) != station) break;
    if (buffer.Mode == wantedMode && buffer.Band == wantedBand) {
      result.dupe = true;
      result.gmt = buffer.Gmt;
      result.seq = SeqOfDupe(log, buffer);
      result.number = buffer.Number;
      break;
    }
    if (firstOfScan) {
      std::string location = TrimRight(buffer.Multiplier);
      if (!location.empty()) result.defaultLocation = std::move(location);
    }
    firstOfScan = false;
    log.moveNext();
  }
  if (log.endOfTable()) result.read = log.readStatus();
  log.setCurrentIndex(LogIndex::Seqidx);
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
