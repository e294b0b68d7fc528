// What the entry line offers beyond the log's own answers: the partial calls on the panel while
// a call is typed and the call history's location as a default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvl {

class CheckFileLoader;
class LogSession;
class StatusPanel;
struct MultiplierChoice;

// The calls that contain `typed` (of a call with a "/", its station's own call), the log's
// first, then the check files', on the panel; an empty text clears the section.
void ShowPartialCalls(const LogSession& session, CheckFileLoader& checkFiles, StatusPanel& panel,
                      std::string_view typed);
// The location the call history gives the call, when the active list takes it.
std::optional<std::string> HistoryLocation(CheckFileLoader& checkFiles, const MultiplierChoice& multipliers,
                                           std::string_view call);

}  // namespace kvl
