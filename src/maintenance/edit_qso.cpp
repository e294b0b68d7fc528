// Placeholder until this screen is built: it returns where its caller expects.
#include "maintenance/edit_qso.h"

namespace kvl {

NextStep EditQso(Program&) { return NextStep::MainScreenEntry; }

}  // namespace kvl
