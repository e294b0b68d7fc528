// F2: find a QSO by sequence number, change or delete it.
#pragma once

#include "station/program.h"

namespace kvl {

Task<NextStep> EditQso(Program& p);

}  // namespace kvl
