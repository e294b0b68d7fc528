// Placeholder until this screen is built: it returns where its caller expects.
#include "setup/setup_screen.h"

namespace kvl {

NextStep SetupScreen(Program&) { return NextStep::MainScreenEntry; }

}  // namespace kvl
