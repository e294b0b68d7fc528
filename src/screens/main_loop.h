// The main menu: the key bar and the loop that dispatches one key at a time.
#pragma once

#include "station/program.h"

namespace kvl {

// From the main-screen entry until Esc (Quit) or a restart (Restart).
Task<NextStep> RunMainScreen(Program& p);

}  // namespace kvl
