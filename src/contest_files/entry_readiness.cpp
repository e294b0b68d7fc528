// The closing message names what the operator must still do before the entry can be sent.
#include "contest_files/entry_readiness.h"

#include <string_view>

namespace kvl {
namespace {

bool HoldsZeroBytes(std::string_view field) { return field.find('\0') != std::string_view::npos; }

}  // namespace

bool SignsElectronicEntry(const StationSettings& station) { return !station.stationCall.empty(); }

bool SetupIncomplete(const StationSettings& station) {
  return HoldsZeroBytes(station.location) || HoldsZeroBytes(station.entryClass) || HoldsZeroBytes(station.startDate) ||
         HoldsZeroBytes(station.startTime);
}

std::string EntryClosingMessage(const StationSettings& station) {
  if (!SignsElectronicEntry(station)) return "No station call: F3 Setup, then F7 for Cabrillo and ADIF";
  if (SetupIncomplete(station)) return "Setup incomplete: check it with F3 before you send the log";
  return "Finished generating your Contest Log Entry.";
}

}  // namespace kvl
