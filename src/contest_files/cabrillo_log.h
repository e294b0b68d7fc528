// The contest entry as a Cabrillo 3.0 log: the header tags the program knows and one QSO: line
// per contact in fixed columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest_files/qso_dates.h"
#include "data/cabrillo_settings.h"
#include "data/qso.h"
#include "data/setup_file.h"

namespace kvl {

// CATEGORY-OPERATOR of an entry class: SINGLE-OP, MULTI-OP or CHECKLOG.
std::string_view CabrilloCategoryOperator(std::string_view entryClass);
// CATEGORY-TRANSMITTER of an entry class; empty for a class whose transmitters are not known.
std::string_view CabrilloCategoryTransmitter(std::string_view entryClass);
// CATEGORY-MODE from the modes in the log; empty when the log holds no QSO of either mode.
std::string_view CabrilloCategoryMode(const std::vector<Qso>& qsos);
// The frequency column of a band: its's lower edge in kHz, "50" and "144" for the
// VHF bands, right-aligned in 5.
std::string CabrilloFrequency(Band band);
// The frequency column of a QSO: the radio's frequency in kHz where the log kept it and the
// band is below 30 MHz, CabrilloFrequency of its band otherwise.
std::string CabrilloQsoFrequency(const Qso& qso);

// One "QSO:" line (no line end) of a contact made on `date`, sent from the QSO's own location.
std::string CabrilloQsoLine(const StationSettings& station, const Qso& qso, const QsoDate& date);

// The whole log, line by line without line ends: the header (with the entrant's tags from
// KVL.INI's [cabrillo]), the QSOs given (in the log's order) in InDateAndTimeOrder, and
// END-OF-LOG: last.
std::vector<std::string> CabrilloLog(const StationSettings& station, const std::vector<Qso>& qsos, long claimedScore,
                                     const CabrilloSettings& entrant = {});

}  // namespace kvl
