// A QSO's time of day: what the entry line, Edit and the entry files take as a QSO's time.
#pragma once

#include <string_view>

namespace kvl {

// Four digits, hours 00..23 and minutes 00..59; a log robot refuses a log for any other.
bool IsTimeOfDay(std::string_view time);

}  // namespace kvl
