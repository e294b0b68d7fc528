// The entry line's one look-up in the log at the call: the station's QSOs, read once for the
// dupe check and for the mobile's locations.
#pragma once

#include <string_view>

#include "data/log_store.h"
#include "rules/dupe_rule.h"

namespace kvl {

// The QSOs of the station `call` names; a log of `qsoCount` 0 is not looked up.
LoggedStation ReadLoggedStation(LogStore& log, std::string_view call, int qsoCount);

}  // namespace kvl
