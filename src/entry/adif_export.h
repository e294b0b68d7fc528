// The log as an ADIF file for general logbooks: a header, then one record of
// length-counted fields per QSO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/qso_record.h"
#include "data/setup_file.h"
#include "entry/qso_dates.h"

namespace kvl {

// "<NAME:length>value", the length counted in bytes.
std::string AdifField(std::string_view name, std::string_view value);

// "160M" ... "2M" for a stored Band; empty for a band outside the contest's table.
std::string AdifBand(std::string_view band);
// "CW" or "SSB" for a stored Mode; empty for any other.
std::string AdifMode(std::string_view mode);

// Where a location code goes: STATE for a US state or a province that is one ADIF
// subdivision, CNTY "CA,<code>" for a county of the host state; nowhere for MDC, MAR, DX
// and codes of neither list.
struct AdifLocation {
  enum class Kind { None, State, County };
  Kind kind = Kind::None;
  std::string value;
  bool operator==(const AdifLocation&) const = default;
};
AdifLocation AdifLocationOf(std::string_view location);

// The header line, ending in <EOH>.
std::string AdifHeader();
// One QSO's record on one line, ending in <EOR>.
std::string AdifRecord(const StationSettings& station, const QsoRecord& qso, const QsoDate& date);

// The whole file, line by line without line ends; the QSOs in the order given (sequence
// order), each dated from the contest date as the log listing dates it.
std::vector<std::string> AdifLog(const StationSettings& station, const std::vector<QsoRecord>& qsos);

}  // namespace kvl
