// F5: the Initialize dialog that empties the log and restarts the program.
#pragma once

#include "station/program.h"

namespace kvl {

// Restart when answered YES, otherwise MainMenuEntry.
Task<NextStep> InitializeLog(Program& p);

}  // namespace kvl
