// The QSO entry line on row 16.
#pragma once

#include "console/program.h"

namespace kvl {

// Runs QSO after QSO until Esc (or Left in the mode field); returns to the main menu.
NextStep RunQsoEntry(Program& p);

}  // namespace kvl
