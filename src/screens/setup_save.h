// Writing the station settings back to KVL.SYS, with a failure told on row 24.
#pragma once

#include "station/program.h"

namespace kvl {

// False when KVL.SYS could not be written; the operator has been told why.
Task<bool> SaveSetupFile(Program& p);

}  // namespace kvl
