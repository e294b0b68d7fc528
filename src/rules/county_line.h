// What the operator types in the location field: one location, or the two counties of a
// mobile parked on a county line ("SCLA/SMAT"), each of which is a QSO of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/vocabulary.h"

namespace kvl {

struct EnteredLocation {
  bool valid = false;
  std::string shown;                     // the normalised text, as column 44 shows it and the line keeps it
  std::vector<LocationCheck> locations;  // one per QSO, in the order typed
};

// The parts of a text typed in the location field, split at each "/" (one part without any).
std::vector<std::string_view> SplitCountyLine(std::string_view typed);

// One location is checked as the entry line always has; two different valid locations
// joined by "/" are a county line. Anything else with a "/" is refused.
EnteredLocation CheckEnteredLocation(const MultiplierChoice& choice, std::string_view typed);

}  // namespace kvl
