// Opening or creating the log and KVL.DAT, and resetting, loading or rebuilding the totals.
#pragma once

#include "console/program.h"

namespace kvl {

// Sets p.fatalError when KVL.MDB is not a database; other failures are shown with
// ShowMessage and leave the log closed.
void OpenLog(Program& p);

}  // namespace kvl
