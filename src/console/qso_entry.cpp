// Placeholder until this screen is built: it returns where its caller expects.
#include "console/qso_entry.h"

namespace kvl {

NextStep RunQsoEntry(Program&) { return NextStep::MainMenuEntry; }

}  // namespace kvl
