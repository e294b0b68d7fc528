// What the partial-call section of the status panel shows: the calls that contain the text
// typed so far in the entry line's call field.
#pragma once

#include <string>
#include <vector>

#include "data/call_list.h"

namespace kvl {

// The position of the log's calls among the lists searched; the check files come after it.
inline constexpr std::size_t LoggedCallsList = 0;

struct PartialCallsShown {
  std::string typed;  // empty while no call is being typed: the section shows nothing
  std::vector<PartialCall> calls;
  bool logCallsUnread = false;  // the log could not give its calls, so they are missing
};

}  // namespace kvl
