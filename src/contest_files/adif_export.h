// The log as an ADIF file for general logbooks: a header, then one record of
// length-counted fields per QSO.
#pragma once

#include <string>
#include <vector>

#include "contest_files/qso_dates.h"
#include "data/qso.h"
#include "data/setup_file.h"

namespace kvl {

// The header line, ending in <EOH>.
std::string AdifHeader();
// One QSO's record on one line, ending in <EOR>.
std::string AdifRecord(const StationSettings& station, const Qso& qso, const QsoDate& date);

// The whole file, line by line without line ends; the QSOs given (in the log's order) in
// InDateAndTimeOrder.
std::vector<std::string> AdifLog(const StationSettings& station, const std::vector<Qso>& qsos);

}  // namespace kvl
