// The check files an operator brings to a contest: a super-check-partial list (MASTER.SCP,
// one call a line) and a call history (a CSV file whose "!!Order!!" line names the columns),
// whose calls the partial-call search offers and whose Exch1 column is a call's location.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "data/call_list.h"
#include "platform/status.h"

namespace kvl {

struct CallHistory {
  CallList calls;
  std::unordered_map<std::string, std::string> locations;  // by call, for the calls that give one
};

// Lines starting with "#" are comments; blanks around a call and CR line ends are dropped,
// calls are kept in upper case, and a text with a blank or a control character in it is no call. A file that cannot be
// read is a failure naming it (by its name alone, as KVL.INI tells where it is).
Status ReadScpFile(const std::filesystem::path& file, CallList& calls);
// Also a failure: a file with no "!!Order!!" line before its first call, or one naming no
// Call column. Without an Exch1 column the calls come without locations.
Status ReadCallHistory(const std::filesystem::path& file, CallHistory& history);

}  // namespace kvl
