// The contest's fixed tables and how a typed band, mode or location becomes a stored value.
#include "rules/vocabulary.h"

#include <algorithm>

#include "data/text.h"

namespace kvl {

// Turns typed or stored band, mode and location texts into table positions counted from 1, with 0
// left free to mean no match. The station's own location is judged first: it fixes which of the
// two code lists counts as multipliers, and the later location checks search the list held in that
// MultiplierChoice. Comparisons are exact, so the normalising functions bring case and padding
// into the tables' form before they search.
const std::array<std::string_view, 8> BandTable = {"160", " 80", " 40", " 20", " 15", " 10", "  6", "  2"};
const std::array<std::string_view, 2> ModeTable = {"CW   ", "Phone"};

// The order is shared with StateProvinceNames, so a code moved here must move there too. An array
// given too few codes would still compile, and its blank tail entries would match an empty
// location.
const CodeList StateProvinceList = {
    "AK", "AL", "AR", "AZ", "CA",  "CO", "CT", "DE",  "FL", "GA", "HI", "IA", "ID", "IL", "IN",
    "KS", "KY", "LA", "MA", "MDC", "ME", "MI", "MN",  "MO", "MS", "MT", "NC", "ND", "NE", "NH",
    "NJ", "NM", "NV", "NY", "OH",  "OK", "OR", "PA",  "RI", "SC", "SD", "TN", "TX", "UT", "VA",
    "VT", "WA", "WI", "WV", "WY",  "AB", "BC", "MAR", "MB", "ON", "PQ", "SK", "YT",
};

const CodeList CountyList = {
    "ALA",   "ALP",  "AMA",  "BUTTE", "CALA", "COL",  "CCOS", "DELN",  "ELD",   "FRES",  "GLENN", "HUMB",
    "IMP",   "INYO", "KERN", "KINGS", "LAKE", "LAS",  "LAX",  "MAD",   "MARIN", "MARIP", "MEND",  "MER",
    "MODOC", "MONO", "MONT", "NAPA",  "NEV",  "ORG",  "PLA",  "PLU",   "RIV",   "SAC",   "SBEN",  "SBER",
    "SDGO",  "SF",   "SJOA", "SLO",   "SMAT", "SMAB", "SCLA", "SCRUZ", "SHAS",  "SIE",   "SISK",  "SOL",
    "SON",   "STAN", "SUT",  "TEH",   "TRIN", "TUL",  "TUOL", "VENT",  "YOLO",  "YUBA",
};

namespace {

constexpr std::string_view HostState = "CA";

// Position 1..MultiplierCount of the first entry equal to `code`, 0 when there is none.
int PositionIn(const CodeList& list, std::string_view code) {
  const auto found = std::find(list.begin(), list.end(), code);
  return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
}

}  // namespace

MultiplierChoice DetermineHomeLocation(std::string_view stationLocation) {
  MultiplierChoice choice;
  if (stationLocation == HostState) {
    choice.HomeLocation = HostState;
  } else {
    // Position by position, the county before the state: the first match decides.
    for (std::size_t i = 0; i < CountyList.size() && choice.HomeLocation.empty(); ++i) {
      if (CountyList[i] == stationLocation)
        choice.HomeLocation = HostState;
      else if (StateProvinceList[i] == stationLocation)
        choice.HomeLocation = std::string(stationLocation);
    }
  }
  // The lists cross over: "SCLA" gives home "CA" and the state list, while "NV" gives home "NV"
  // and the county list. A location in neither list leaves the home empty and also gets the
  // counties.
  choice.MultiplierList = choice.inState() ? &StateProvinceList : &CountyList;
  return choice;
}

std::optional<std::string> NormaliseMode(std::string_view typed) {
  std::string mode = ToUpper(typed);
  if (mode == "P") mode = "PH";
  if (mode == "C") mode = "CW";
  if (mode != "PH" && mode != "CW") return std::nullopt;
  return mode;
}

int NormaliseBand(std::string_view typed) {
  // Three blanks in front guarantee three characters to cut from the end, even for empty text: "6"
  // becomes "  6", band 7, and "40" becomes " 40", band 3.
  const std::string padded = "   " + std::string(typed);
  return BandIndex(std::string_view(padded).substr(padded.size() - 3));
}

// Compares the stored two-letter forms, since ModeTable's padded "CW   " and "Phone" would equal
// neither.
int ModeIndex(std::string_view mode) {
  if (mode == "CW") return 1;
  if (mode == "PH") return 2;
  return 0;
}

int BandIndex(std::string_view band) {
  const auto found = std::find(BandTable.begin(), BandTable.end(), band);
  return found == BandTable.end() ? 0 : static_cast<int>(found - BandTable.begin()) + 1;
}

int MultiplierNumber(const MultiplierChoice& choice, std::string_view location) {
  return PositionIn(*choice.MultiplierList, TrimRight(location));
}

LocationCheck NormaliseLocation(const MultiplierChoice& choice, std::string_view typed, bool mapNorthwest) {
  LocationCheck check;
  check.code = ToUpper(typed);
  // The mapping comes before the search, so "NWT" is stored as "YT" and numbered 58.
  if (mapNorthwest && choice.inState() && (check.code == "NT" || check.code == "NWT")) check.code = "YT";
  check.multiplierNumber = PositionIn(*choice.MultiplierList, check.code);
  // "DX" is valid with multiplier number 0, so a caller must test the number before passing it to
  // entry(), which counts from 1.
  check.valid = check.multiplierNumber > 0 || (choice.inState() && check.code == "DX");
  return check;
}

StationLocationCheck LookUpStationLocation(std::string_view location) {
  StationLocationCheck check;
  if (PositionIn(StateProvinceList, location) > 0) check.home = std::string(location);
  // The county list is searched last, so a county decides the answer.
  if (PositionIn(CountyList, location) > 0) check.home = HostState;
  check.listed = !check.home.empty();
  return check;
}

bool IsValidStationLocation(std::string_view location) { return LookUpStationLocation(location).listed; }

}  // namespace kvl
