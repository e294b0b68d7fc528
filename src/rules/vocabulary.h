// The contest's bands, modes and multiplier lists, and the normalising of typed texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/qso.h"

namespace kvl {

// The length of each multiplier list: the states and provinces, or the counties.
constexpr int MultiplierCount = 58;

using CodeList = std::array<std::string_view, MultiplierCount>;

extern const std::array<std::string_view, 8> BandTable;  // "160", " 80", ... "  2"
extern const std::array<std::string_view, 2> ModeTable;  // "CW   ", "Phone"
extern const CodeList StateProvinceList;
extern const CodeList CountyList;

// HomeLocation and the active MultiplierList, decided from the station location.
struct MultiplierChoice {
  std::string HomeLocation;
  const CodeList* MultiplierList = &CountyList;
  bool inState() const { return HomeLocation == "CA"; }
  std::string_view entry(int n) const { return (*MultiplierList)[static_cast<std::size_t>(n - 1)]; }
};

MultiplierChoice DetermineHomeLocation(std::string_view stationLocation);

// "CW" or "PH", or nothing when rejected.
std::optional<std::string> NormaliseMode(std::string_view typed);
// Band index 1..8, or 0 when the text is no band.
int NormaliseBand(std::string_view typed);
// Index of a stored Mode ("CW" 1, "PH" 2) or Band ("160" 1 ... "  2" 8); 0 when unknown.
int ModeIndex(std::string_view mode);
int BandIndex(std::string_view band);
// The same indexes of a QSO's mode and band: 0 for Other.
constexpr int ModeIndex(Mode mode) { return static_cast<int>(mode); }
constexpr int BandIndex(Band band) { return static_cast<int>(band); }
// The first list entry equal to the text (trailing blanks removed): 1..MultiplierCount, 0 for none.
int MultiplierNumber(const MultiplierChoice& choice, std::string_view location);

struct LocationCheck {
  std::string code;  // the normalised text to store
  bool valid = false;
  int multiplierNumber = 0;
};

// The QSO entry line maps NT and NWT to YT for an in-state station; the edit screen does not.
LocationCheck NormaliseLocation(const MultiplierChoice& choice, std::string_view typed, bool mapNorthwest);

// The check of a station's own location (setup and entry screens): both lists, the
// counties last, compared exactly as stored.
struct StationLocationCheck {
  bool listed = false;  // in the StateProvinceList or the CountyList
  std::string home;     // "CA" for a county, the code itself for a state or province, else empty
};

StationLocationCheck LookUpStationLocation(std::string_view location);
bool IsValidStationLocation(std::string_view location);

}  // namespace kvl
