// The fixed start-up sequence that loads every table and setting of a run.
#pragma once

#include "console/program.h"

namespace kvl {

// Start-up steps 2 to 11: tables, CWKEYS.INI, KVL.SYS, the multiplier list, a clear screen.
void StartUp(Program& p);

}  // namespace kvl
