// The "Enter text:" prompt that lets the operator key free text.
#pragma once

#include "station/program.h"

namespace kvl {

// Leaves the typed text in p.keyer.cwText (empty after Esc); does not send.
Task<> FreeTextCw(Program& p);

}  // namespace kvl
