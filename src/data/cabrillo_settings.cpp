// Only the two categories have a fixed list of values; the rest is the entrant's own text.
#include "data/cabrillo_settings.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/text.h"

namespace kvl {
namespace {

// Checks the entrant's settings one key at a time and stores those that pass. TakeCabrilloKey
// picks the helper for the key; each helper returns nothing once the value is stored, or the
// reason for refusing it. A refused value leaves the settings untouched, so a later valid one for
// the same key is still accepted. CabrilloEntrant then supplies the station category that GPS
// implies.
constexpr std::array<std::string_view, 3> PowerCategories = {"HIGH", "LOW", "QRP"};
constexpr std::array<std::string_view, 9> StationCategories = {
    "FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION", "HQ", "SCHOOL"};

// Row 24 has no room for the whole list of station categories, so a refusal names the tag.
template <std::size_t N>
std::optional<std::string> TakeCategory(std::string& into, std::string_view value,
                                        const std::array<std::string_view, N>& allowed, std::string_view tag) {
  // Empty doubles as "not given yet", which holds because no allowed value is empty.
  if (!into.empty()) return "given twice";
  // Matching ignores case and the capital form is what gets stored: "low" becomes "LOW".
  const std::string category = ToUpper(value);
  if (std::find(allowed.begin(), allowed.end(), category) == allowed.end()) {
    return "not a Cabrillo " + std::string(tag) + " value";
  }
  into = category;
  return std::nullopt;
}

std::optional<std::string> TakeText(std::string& into, std::string_view value) {
  if (!into.empty()) return "given twice";
  // Storing an empty value would look like no value at all, and a second line would then slip past
  // the check above.
  if (value.empty()) return "no value given";
  into = std::string(value);
  return std::nullopt;
}

std::optional<std::string> TakeAddressLine(std::vector<std::string>& address, std::string_view value) {
  // This key may repeat, each use adding one line in the order given, until the limit is reached.
  if (address.size() == CabrilloSettings::MaxAddressLines) {
    return "at most " + std::to_string(CabrilloSettings::MaxAddressLines) + " address lines";
  }
  if (value.empty()) return "no value given";
  address.emplace_back(value);
  return std::nullopt;
}

std::optional<std::string> TakeContestHours(std::optional<int>& into, std::string_view value) {
  if (into) return "given twice";
  // At most three digits keeps std::stoi from throwing; "1000", "+5" and an empty value all become
  // 0 and fail the range check below, while "007" counts as 7.
  const bool digits = !value.empty() && value.size() <= 3 &&
                      std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  const int hours = digits ? std::stoi(std::string(value)) : 0;
  if (hours < 1 || hours > CabrilloSettings::MaxContestHours) {
    return "not a whole number of hours from 1 to " + std::to_string(CabrilloSettings::MaxContestHours);
  }
  into = hours;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TakeCabrilloKey(CabrilloSettings& settings, std::string_view key, std::string_view value) {
  if (key == "category-power") return TakeCategory(settings.categoryPower, value, PowerCategories, "CATEGORY-POWER");
  if (key == "category-station") {
    return TakeCategory(settings.categoryStation, value, StationCategories, "CATEGORY-STATION");
  }
  if (key == "operators") return TakeText(settings.operators, value);
  if (key == "name") return TakeText(settings.name, value);
  if (key == "address") return TakeAddressLine(settings.address, value);
  if (key == "email") return TakeText(settings.email, value);
  if (key == "club") return TakeText(settings.club, value);
  if (key == "soapbox") return TakeText(settings.soapbox, value);
  if (key == "contest-hours") return TakeContestHours(settings.contestHours, value);
  return "unknown key";
}

CabrilloSettings CabrilloEntrant(const std::optional<CabrilloSettings>& given, bool gpsOn) {
  CabrilloSettings entrant = given.value_or(CabrilloSettings{});
  // Only an empty category is filled in, so the entrant's own choice wins over GPS; the change is
  // made to a copy, not to the given settings.
  if (gpsOn && entrant.categoryStation.empty()) entrant.categoryStation = "MOBILE";
  return entrant;
}

}  // namespace kvl
