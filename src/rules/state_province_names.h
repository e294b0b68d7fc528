// The states and provinces by name, in the order of the state and province list: what row 24
// offers an in-state operator who types a name where the code belongs.
#pragma once

#include "rules/vocabulary.h"

namespace kvl {

// The name of each entry of StateProvinceList, at the same position.
extern const CodeList StateProvinceNames;

}  // namespace kvl
