// F7: the entry screen and the run that writes the contest entry files.
#pragma once

#include "station/program.h"

namespace kvl {

Task<NextStep> GenerateContestEntry(Program& p);

}  // namespace kvl
