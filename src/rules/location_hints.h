// What row 24 tells an operator whose location was refused: why, and the codes of the active
// list he most likely meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/vocabulary.h"

namespace kvl {

// The codes offered at most; row 24 may show fewer.
inline constexpr std::size_t LocationHintLimit = 10;

struct LocationHint {
  std::string reason;                     // "SCL is not a county"
  std::vector<std::string_view> closest;  // best first
};

// The codes of the active list closest to a refused text: those that start with it, then
// those one slip of the fingers away (a character added, dropped, changed, or two swapped),
// then those whose name starts with it ("santa" finds the Santas), each once, at most `limit`.
std::vector<std::string_view> ClosestLocations(const MultiplierChoice& choice, std::string_view typed,
                                               std::size_t limit = LocationHintLimit);

// The reason names the list the text was looked up in: the counties, or the states and provinces.
// A text with a "/" is hinted at as a county line.
LocationHint HintForRefusedLocation(const MultiplierChoice& choice, std::string_view typed);
// The same for a field that takes one location only (the Edit screen's multiplier, F4's county).
LocationHint HintForRefusedSingleLocation(const MultiplierChoice& choice, std::string_view typed);

}  // namespace kvl
