// KVL.INI's [cabrillo] section: the Cabrillo header tags about the entrant that the setup
// screen does not ask for, each judged as a log robot would before it reaches the file, and
// the contest's length, which the log check judges the QSOs' times by.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct CabrilloSettings {
  static constexpr std::size_t MaxAddressLines = 4;
  static constexpr int DefaultContestHours = 30;
  static constexpr int MaxContestHours = 240;

  std::string categoryPower;    // HIGH, LOW or QRP; empty when not given
  std::string categoryStation;  // a Cabrillo 3.0 CATEGORY-STATION value; empty when not given
  std::string operators, name;
  std::vector<std::string> address;  // one ADDRESS line each, in the order given
  std::string email, club, soapbox;
  std::optional<int> contestHours;  // from the setup's start; absent when not given

  int hours() const { return contestHours.value_or(DefaultContestHours); }
};

// Takes one key = value of the section into `settings`; the reason it cannot, when it cannot
// (a category the format does not know, a fifth address line, contest hours that are no whole
// number from 1 to MaxContestHours, a key given twice; "unknown key"
// for a key KVL.INI's reader would have named before).
std::optional<std::string> TakeCabrilloKey(CabrilloSettings& settings, std::string_view key, std::string_view value);

// The entrant's tags the header is written with: those [cabrillo] gives (none without it), and
// CATEGORY-STATION MOBILE for a station that reads its position from a GPS and names no category.
CabrilloSettings CabrilloEntrant(const std::optional<CabrilloSettings>& given, bool gpsOn);

}  // namespace kvl
