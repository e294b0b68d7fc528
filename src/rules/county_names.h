// The host state's counties by name, in the order of the county list: what row 24's hints
// and ADIF's county enumeration ("CA,Santa Clara") spell out.
#pragma once

#include <optional>
#include <string_view>

#include "rules/vocabulary.h"

namespace kvl {

// The name of each entry of CountyList, at the same position.
extern const CodeList CountyNames;

// The county's name for a code of the county list (trailing blanks ignored), or nothing.
std::optional<std::string_view> CountyName(std::string_view code);

}  // namespace kvl
