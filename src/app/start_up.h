// The fixed start-up sequence that loads every table and setting of a run.
#pragma once

#include "ui/task.h"

namespace kvl {

class Station;

// Everything a run needs before the main screen: CWKEYS.INI, KVL.SYS, the multiplier list, a clear screen.
Task<> StartUp(Station& station);

}  // namespace kvl
