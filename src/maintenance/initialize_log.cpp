// Placeholder until this screen is built: it returns where its caller expects.
#include "maintenance/initialize_log.h"

namespace kvl {

NextStep InitializeLog(Program&) { return NextStep::MainMenuEntry; }

}  // namespace kvl
