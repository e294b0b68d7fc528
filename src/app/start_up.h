// The fixed start-up sequence that loads every table and setting of a run.
#pragma once

#include "station/program.h"

namespace kvl {

// Everything a run needs before the main screen: CWKEYS.INI, KVL.SYS, the multiplier list, a clear screen.
Task<> StartUp(Program& p);

}  // namespace kvl
