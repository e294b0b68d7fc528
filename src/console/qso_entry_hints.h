// What the entry line offers beyond the log's own answers: the partial calls on the panel while
// a call is typed, the call history's location as a default, and row 24's reason when a
// location is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/program.h"

namespace kvl {

// The calls that contain `typed`, the log's first, then the check files', on the panel;
// an empty text clears the section.
void ShowPartialCalls(Program& p, std::string_view typed);
// The location the call history gives the call, when the active list takes it.
std::optional<std::string> HistoryLocation(Program& p, std::string_view call);
// Row 24: why the text is no location here and the closest codes, fitted to the row.
void ShowLocationRefusal(Program& p, std::string_view typed);

}  // namespace kvl
