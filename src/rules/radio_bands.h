// The radio's frequency and mode as the log's band and mode, and the frequency the log keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/qso.h"

namespace kvl {

// BandTable index 1..8 of a frequency in Hz, 0 outside the contest's bands.
int BandOfFrequency(std::int64_t hz);

// "CW" or "PH" for one of hamlib's mode names; nothing for a mode the log has no mode for.
std::optional<std::string> LogModeOfRadio(std::string_view radioMode);

// The frequency of a QSO stored on `band` (a BandTable name) while the radio is at `hz`: `hz`
// when it lies in that band, nothing otherwise.
std::optional<std::int64_t> FrequencyInBand(std::int64_t hz, std::string_view band);

// The frequency stored with a QSO, when it lies inside the QSO's band.
std::optional<std::int64_t> QsoFrequencyInBand(const Qso& qso);

}  // namespace kvl
