// What the entry line's fields take, and the row-24 text that names the rule and the value when
// a field refuses one; the Edit screen, whose rules differ in places, words its refusals alike.
#pragma once

#include <string>
#include <string_view>

#include "rules/location_hints.h"

namespace kvl {

// Each text names the value as typed, in upper case; none is wider than row 24.
std::string EntryModeRefusal(std::string_view typed);
std::string EditModeRefusal(std::string_view typed);
std::string BandRefusal(std::string_view typed);
std::string EntryTimeRefusal(std::string_view typed);
std::string EditTimeRefusal(std::string_view typed);
std::string NumberRefusal(std::string_view typed);
// A received number of digits that are all zeros, which Edit takes for no number.
std::string ZeroNumberRefusal(std::string_view typed);
// A character typed into the full number field.
std::string NumberFullRefusal(char refused);
// Why a location was refused and the closest codes, fitted to the row.
std::string LocationRefusal(const LocationHint& hint);
// A county line when the log has room for one QSO only, numbered `lastSeqLeft`.
std::string LogFullRefusal(std::string_view countyLine, int lastSeqLeft);

}  // namespace kvl
