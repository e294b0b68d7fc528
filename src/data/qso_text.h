// A QSO's values as the log shows them: the texts every entry file and screen prints, and
// the stored texts of the contest's bands and modes read back as values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/civil_date.h"
#include "data/qso.h"

namespace kvl {

// The widths the log shows the values in, which its fields take them in.
inline constexpr std::size_t SeqTextWidth = 4, BandTextWidth = 3, ModeTextWidth = 2, TimeTextWidth = 4,
                             CallTextWidth = 12, NumberTextWidth = 4, LocationTextWidth = 5;

// "0007".
std::string SeqText(int seq);
// The band right-justified in three characters ("160", " 80", "  2"); blanks for Other.
std::string_view BandText(Band band);
// "CW" or "PH"; blanks for Other.
std::string_view ModeText(Mode mode);
// Four digits ("0902"), or four blanks when absent.
std::string TimeText(std::optional<int> time);
// The received number in four digits ("0012"), or four blanks when absent.
std::string NumberText(std::optional<int> number);
// YYYYMMDD, or empty when absent.
std::string DateText(std::optional<CivilDate> date);

// The call and the location in the log's columns: left-justified, blank-padded to 12 and 5.
std::string CallText(std::string_view call);
std::string LocationText(std::string_view location);

// The band or mode a stored text names (BandText's, ModeText's), Other for any other text.
Band BandOfText(std::string_view text);
Mode ModeOfText(std::string_view text);
// Four digits as a time (HHMM), any of them; nothing for any other text.
std::optional<int> TimeOfText(std::string_view text);
// Digits, blanks around them allowed, as a received number; nothing for any other text.
std::optional<int> NumberOfText(std::string_view text);
// YYYYMMDD as a day of the calendar; nothing for any other text or an impossible day.
std::optional<CivilDate> DateOfText(std::string_view text);

}  // namespace kvl
