// F6: list the log by mode, band, call and multiplier; also the PgUp lookup of one call.
#pragma once

#include <string>

#include "station/program.h"

namespace kvl {

Task<NextStep> SearchLog(Program& p);
// Lookup mode from the entry line: lists the QSOs of exactly this call and returns.
Task<> LookUpCall(Program& p, std::string call);

}  // namespace kvl
