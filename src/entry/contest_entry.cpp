// Placeholder until this screen is built: it returns where its caller expects.
#include "entry/contest_entry.h"

namespace kvl {

NextStep GenerateContestEntry(Program&) { return NextStep::MainScreenEntry; }

}  // namespace kvl
