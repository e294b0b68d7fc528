// F3: the station setup screen.
#pragma once

#include "station/program.h"

namespace kvl {

// Restart after a changed location, otherwise MainScreenEntry.
Task<NextStep> SetupScreen(Program& p);

}  // namespace kvl
