// What the panel shows of a host-state mobile while an operator outside the host state works
// it: the counties it was logged in on this band and mode, and the ones just added.
#pragma once

#include <string>
#include <vector>

namespace kvl {

struct MobileNote {
  std::string call;  // as entered
  std::string band, mode;
  std::vector<std::string> locations;    // logged on this band and mode, in the order the log holds them
  std::vector<std::string> newCounties;  // of those, the ones the QSO just stored added
  std::vector<std::string> now = {};     // where its latest spot or the call history places it
};

}  // namespace kvl
