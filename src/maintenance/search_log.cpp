// Placeholder until this screen is built: it returns where its caller expects.
#include "maintenance/search_log.h"

namespace kvl {

NextStep SearchLog(Program&) { return NextStep::MainScreenEntry; }
void LookUpCall(Program&, const std::string&) {}

}  // namespace kvl
