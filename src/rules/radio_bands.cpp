// The amateur band limits of the contest's eight bands, in the order of BandTable.
#include "rules/radio_bands.h"

#include <array>

#include "rules/vocabulary.h"

namespace kvl {
namespace {

// Matches frequencies in Hz against a fixed table of band edges, and turns a radio's mode names
// into the log's "CW" or "PH". BandOfFrequency searches the table for the band, while
// FrequencyInBand and QsoFrequencyInBand test only the band already named.
struct BandLimits {
  std::int64_t lowHz, highHz;
};

constexpr std::int64_t KHz = 1000;
constexpr std::array<BandLimits, 8> BandLimitsTable = {{
    {1800 * KHz, 2000 * KHz},
    {3500 * KHz, 4000 * KHz},
    {7000 * KHz, 7300 * KHz},
    {14000 * KHz, 14350 * KHz},
    {21000 * KHz, 21450 * KHz},
    {28000 * KHz, 29700 * KHz},
    {50000 * KHz, 54000 * KHz},
    {144000 * KHz, 148000 * KHz},
}};

// Bands count from 1, so band 3 reads row 2, and a number outside the table, such as the 0 for no
// band, is refused before the row is read. Both edges belong to the band: 7300000 Hz is still in
// band 3.
bool InBand(std::int64_t hz, int band) {
  if (band < 1 || band > static_cast<int>(BandLimitsTable.size())) return false;
  const BandLimits& limits = BandLimitsTable[static_cast<std::size_t>(band - 1)];
  return hz >= limits.lowHz && hz <= limits.highHz;
}

}  // namespace

int BandOfFrequency(std::int64_t hz) {
  for (int band = 1; band <= static_cast<int>(BandLimitsTable.size()); ++band) {
    if (InBand(hz, band)) return band;
  }
  return 0;
}

std::optional<std::string> LogModeOfRadio(std::string_view radioMode) {
  if (radioMode == "CW" || radioMode == "CWR") return "CW";
  if (radioMode == "USB" || radioMode == "LSB" || radioMode == "AM" || radioMode == "FM") return "PH";
  return std::nullopt;
}

std::optional<std::int64_t> FrequencyInBand(std::int64_t hz, std::string_view band) {
  return InBand(hz, BandIndex(band)) ? std::optional(hz) : std::nullopt;
}

std::optional<std::int64_t> QsoFrequencyInBand(const Qso& qso) {
  if (!qso.frequencyHz || !InBand(*qso.frequencyHz, BandIndex(qso.band))) return std::nullopt;
  return qso.frequencyHz;
}

}  // namespace kvl
