// One whole session of KVL over a platform: start-up, the main menu and every restart.
#pragma once

#include <string>

#include "station/station_platform.h"

namespace kvl {

struct RunResult {
  int exitCode = 0;
  std::string message;  // why the program stopped, for after the terminal is restored
};

RunResult RunKvl(const Platform& platform);

}  // namespace kvl
